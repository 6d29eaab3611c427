// The programs meet hostile files and names with a clear error and an exit code, never an abort.

#include "support/TestEngine.hpp"

#include "platform/app/Program.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

namespace {

struct Outcome {
    int code = 0;
    std::string err;
};

// Takes args by value because argv needs writable strings. The pointers lead into those strings,
// so the program name is inserted before they are gathered and args stays unchanged afterwards.
// Standard output is captured and dropped; both captures are closed before returning, as gtest
// allows one at a time for each stream.
Outcome run(const std::string& assets, std::vector<std::string> args) {
    args.insert(args.begin(), "testprog");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    ProgramSpec program{"testprog", "build.json", {}};
    program.assetsDir = assets;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Outcome o;
    o.code = runProgram(static_cast<int>(argv.size()), argv.data(), program);
    ::testing::internal::GetCapturedStdout();
    o.err = ::testing::internal::GetCapturedStderr();
    return o;
}

void write(const std::string& file, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program reads it. An existing file is replaced.
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace

TEST(HostileFilesProgram, EndWithAClearErrorAndExitCode) {
    const std::string dir = testing_support::freshTempDir("hostile_program");
    write(dir + "/build.json", R"({"scenes": ["ok.json", "overflow.json"]})");
    write(dir + "/ok.json", R"({"objects": [{"name": "Fine"}]})");
    // 1e999 is beyond the range of a double, which the program reports as malformed JSON although
    // the text is well formed.
    write(dir + "/overflow.json", R"({"objects": [{"name": "Far", "position": [1e999, 0, 0]}]})");
    write(dir + "/script.json", R"({"events": [{"frame": 1, "tap": [1e999, 0]}]})");
    // Longer than the 255 bytes that common file systems allow for a name, so looking it up gives
    // a system error and not a plain "no such file". The program must still report it as missing.
    const std::string longName(300, 's');

    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    };
    // The same bad scene ends with 1 under --check, which reports on content, and with 2 when a
    // run was asked for and cannot start.
    const Case cases[] = {
        {{"--check"}, 1, "overflow.json: malformed JSON"},
        {{"--check", "--scene", "overflow.json"}, 1, "overflow.json: malformed JSON"},
        {{"--headless", "--frames", "1", "--scene", "overflow.json"}, 2, "overflow.json: malformed JSON"},
        {{"--headless", "--frames", "1", "--scene", longName + ".json"}, 2, "does not exist"},
        {{"--headless", "--frames", "1", "--scene", longName + "/" + longName + ".json"},
         2,
         "does not exist"},
        // A script that cannot be read stops the program before its first frame, and says why.
        {{"--headless", "--frames", "2", "--scene", "ok.json", "--input", dir + "/script.json"},
         2,
         "script.json: malformed JSON"},
    };
    for (const Case& c : cases) {
        const Outcome o = run(dir, c.args);
        EXPECT_EQ(o.code, c.code) << c.says << "\n" << o.err;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }

    // These replace the build.json used by the cases above, so they have to run after them. In the
    // first the bad number sits under a key that is not the scene list, and still spoils the file.
    const std::pair<const char*, const char*> lists[] = {
        {R"({"scenes": ["ok.json"], "x": 1e999})", "build.json: malformed JSON"},
        {R"({"scenes": ["ok.json", ""]})", "build.json: field \"scenes\": scene entries are paths"},
    };
    for (const auto& [text, says] : lists) {
        write(dir + "/build.json", text);
        const Outcome o = run(dir, {"--check"});
        EXPECT_EQ(o.code, 1) << text;
        EXPECT_NE(o.err.find(says), std::string::npos) << o.err;
    }
}
