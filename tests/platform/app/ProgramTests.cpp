#include "support/TestEngine.hpp"

#include "platform/app/Program.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/RenderSystem.hpp"

#include <gtest/gtest.h>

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
