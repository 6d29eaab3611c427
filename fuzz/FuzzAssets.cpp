/*
 * Builds one directory tree per process, named by process id, when either path is first asked for,
 * and makes headless engines that read their assets from it. Engines made in one process share the
 * data folder under scratch. File writes go through a checked helper that stops the process on
 * failure.
 */
#include "fuzz/FuzzAssets.hpp"

#include "kit/Kit.hpp"
#include "platform/app/Platform.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzzing {

namespace fs = std::filesystem;

namespace {
struct Folders {
    std::string root;
    std::string assets;
    std::string scratch;
    Folders() {
        root = (fs::temp_directory_path() / ("stackrun-fuzz-" + std::to_string(::getpid()))).string();
        assets = root + "/assets";
        scratch = root + "/scratch";
        std::error_code ec;
        // Leftovers under a reused process id must go first: without an overwrite option, the copy
        // below throws on a file that already exists.
        fs::remove_all(root, ec);
        fs::create_directories(scratch);
        fs::copy(STACKRUN_ASSETS_DIR, assets, fs::copy_options::recursive);
    }
    ~Folders() {
        // With an error code a failed removal is ignored instead of throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Folders& folders() {
    static Folders f;
    return f;
}
} // namespace

const std::string& assetsCopy() {
    return folders().assets;
}

const std::string& scratchDir() {
    return folders().scratch;
}

std::unique_ptr<platform::Engine> makeEngine(const std::string& scriptPath) {
    platform::EngineConfig config;
    config.assetsDir = assetsCopy();
    auto engine = std::make_unique<platform::Engine>(config);
    engine->screen().width = 1080;
    engine->screen().height = 1920;
    platform::PlatformOptions options;
    options.headless = true;
    options.input.scriptPath = scriptPath;
    options.services.appName = "crowdkit";
    options.services.dataDir = scratchDir() + "/data";
    platform::installPlatform(*engine, options);
    Vantor::registerKit(*engine);
    return engine;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails only then still shows in the test below.
    out.close();
    if (!out) __builtin_trap();
}

} // namespace fuzzing
