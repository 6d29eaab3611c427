/*
 * Supplies test folders and builds the engine with its headless runner.
 */
#include "support/TestEngine.hpp"

#include <filesystem>

namespace testing_support {

std::string fixturesDir() {
    return STACKRUN_TEST_FIXTURES;
}
std::string projectAssetsDir() {
    return STACKRUN_ASSETS_DIR;
}

std::string freshTempDir(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = name;
    // Suite and test name keep tests that pass the same name apart.
    if (info) leaf += std::string("_") + info->test_suite_name() + "_" + info->name();
    // Parameterised tests have slashes in their names, which would create nested folders.
    for (char& c : leaf)
        if (c == '/') c = '_';
    const std::filesystem::path p = std::filesystem::path(STACKRUN_BINARY_DIR) / "test-tmp" / leaf;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

TestEngine::TestEngine(std::string assetsDir) {
    platform::EngineConfig cfg;
    cfg.assetsDir = std::move(assetsDir);
    engine_ = std::make_unique<platform::Engine>(cfg);
    // The runner refers to the engine, so the engine is made first.
    runner_ = std::make_unique<platform::HeadlessRunner>(*engine_);
}

} // namespace testing_support
