#include "support/TestEngine.hpp"

#include "platform/app/Program.hpp"
#include "platform/app/ProgramOptions.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/RenderSystem.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

struct Outcome {
    int code = 0;
    std::string out, err;
};

// The program run in this process, on the fixtures' assets, headless or failing before any window.
Outcome run(std::vector<std::string> args, std::function<void(Engine&)> registerTypes = {},
            const std::string& buildList = "build.json") {
    args.insert(args.begin(), "testprog");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    ProgramSpec program{"testprog", buildList, std::move(registerTypes)};
    program.assetsDir = testing_support::fixturesDir() + "/app";
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Outcome o;
    o.code = runProgram(static_cast<int>(argv.size()), argv.data(), program);
    o.out = ::testing::internal::GetCapturedStdout();
    o.err = ::testing::internal::GetCapturedStderr();
    return o;
}

} // namespace

TEST(Program, BadOptionsAndNothingToPlayAreClearErrorsWithExitCode2) {
    struct Case {
        std::vector<std::string> args;
        std::string buildList;
        const char* says;
    };
    const Case cases[] = {
        {{"--frames", "abc"},
         "build.json",
         "testprog: --frames needs a whole number of frames from 1, not \"abc\""},
        {{"--headless", "--frames", "1"},
         "missing.json",
         "nothing to play: the build list missing.json does not exist"},
        {{"--headless", "--frames", "1"},
         "empty_build.json",
         "nothing to play: the build list empty_build.json lists no scenes"},
        {{"--frames", "1"}, "empty_build.json", "lists no scenes"}, // said before any window opens
        {{"--headless", "--frames", "1", "--scene", "scenes/none.json"},
         "build.json",
         "the scene scenes/none.json does not exist"},
        {{"--headless", "--frames", "1", "--scene", "scenes/broken.json"}, "build.json", "mesh:crate"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(c.args, {}, c.buildList);
        EXPECT_EQ(o.code, 2) << c.says;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << "stderr: " << o.err;
    }
}

TEST(Program, AHeadlessRunRegistersTheProgramsTypesAndWritesDumpsAtTheirFrames) {
    const std::string dir = testing_support::freshTempDir("program");
    bool registered = false;
    const Outcome o = run({"--headless", "--frames", "4", "--dump-at", "2=" + dir + "/two.json", "--dump-at",
                           "4=" + dir + "/sub/four.json"},
                          [&](Engine& e) { registered = e.subsystem<RenderSystem>() != nullptr; });
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(registered) << "the program's types are registered once the platform is installed";
    for (auto [file, frame] : {std::pair{"/two.json", 2}, std::pair{"/sub/four.json", 4}}) {
        std::ifstream in(dir + file);
        ASSERT_TRUE(in) << file;
        const Json dump = Json::parse(in);
        EXPECT_EQ(dump["frame"], frame);
        EXPECT_EQ(dump["scene"], "scenes/one.json");
    }
}

TEST(Program, CheckReportsEveryErrorOfTheBuildListAndExitsWith1) {
    const Outcome bad = run({"--check"}, {}, "broken_build.json");
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("scenes/broken.json"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("mesh:crate"), std::string::npos) << bad.err;

    const Outcome good = run({"--check"});
    EXPECT_EQ(good.code, 0) << good.err;
    EXPECT_NE(good.out.find("no errors"), std::string::npos);

    const Outcome help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: testprog"), std::string::npos);
}

TEST(Program, AnInputScriptThatDoesNotLoadStopsTheRunBeforeAnyFrame) {
    const std::string dir = testing_support::freshTempDir("program_script");
    const std::string dump = dir + "/one.json";
    const std::pair<const char*, const char*> scripts[] = {
        {"{\"events\": [{\"frame\": 2, \"tap\": [1, 2]}", "malformed JSON"},
        {R"({"events": [{"frame": 2, "tap": [1, 2], "key": "Space"}]})", "has 2 actions"},
    };
    for (const auto& [text, says] : scripts) {
        const std::string file = dir + "/script.json";
        std::ofstream(file) << text;
        const Outcome o = run({"--headless", "--frames", "3", "--input", file, "--dump-at", "1=" + dump});
        EXPECT_EQ(o.code, 2) << text;
        EXPECT_NE(o.err.find("testprog: input script " + file + ": "), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(says), std::string::npos) << o.err;
        EXPECT_FALSE(std::filesystem::exists(dump)) << "no frame ran";
    }
    const Outcome missing = run({"--headless", "--frames", "3", "--input", dir + "/none.json"});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("file not found"), std::string::npos) << missing.err;
}

TEST(Program, AHeadlessScriptedRunWithoutFramesEndsAStatedMarginAfterTheLastEvent) {
    const std::string dir = testing_support::freshTempDir("program_script_end");
    const std::string file = dir + "/script.json";
    std::ofstream(file) << R"({"events": [{"frame": 3, "tap": [10, 10]}, {"frame": 7, "key": "5"}]})";
    // The key comes up at frame 8, the script's last event.
    const std::uint64_t end = 8 + kScriptEndFrames;
    const std::string last = dir + "/last.json";
    const Outcome o = run({"--headless", "--input", file, "--dump-at", std::to_string(end) + "=" + last});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("the run ends at frame " + std::to_string(end)), std::string::npos) << o.out;
    std::ifstream in(last);
    ASSERT_TRUE(in) << "the run reached its last frame";
    EXPECT_EQ(Json::parse(in)["frame"], end);

    const Outcome late =
        run({"--headless", "--input", file, "--dump-at", std::to_string(end + 1) + "=" + dir + "/late.json"});
    EXPECT_EQ(late.code, 2) << "a dump the run would never reach";
    EXPECT_NE(late.err.find("is after the last frame (" + std::to_string(end) + ")"), std::string::npos)
        << late.err;
}

TEST(Program, SceneIsFoundFromTheAssetsFolderTheCurrentFolderOrAnAbsolutePath) {
    const std::string root = testing_support::fixturesDir() + "/app";
    for (const std::string& scene : {std::string("scenes/one.json"), root + "/scenes/one.json"}) {
        const std::string dump = testing_support::freshTempDir("program_scene") + "/d.json";
        const Outcome o = run({"--headless", "--frames", "1", "--scene", scene, "--dump-at", "1=" + dump});
        ASSERT_EQ(o.code, 0) << scene << ": " << o.err;
        std::ifstream in(dump);
        ASSERT_TRUE(in) << scene;
        EXPECT_EQ(Json::parse(in)["scene"], "scenes/one.json") << "the scene is known by its asset path";
    }
    const Outcome outside = run({"--headless", "--frames", "1", "--scene", root + "/../app_other.json"});
    EXPECT_EQ(outside.code, 2);
    EXPECT_NE(outside.err.find("scenes are looked up under " + root), std::string::npos) << outside.err;
}
