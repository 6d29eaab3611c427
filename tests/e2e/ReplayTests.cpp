// A session of the kit program recorded in its window, on the wall clock, and replayed headless:
// the replay reaches the same scene state, frame for frame, and records itself the same way.
#include "support/ChildProgram.hpp"
#include "support/TestEngine.hpp"

#include "platform/core/Reflection.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

constexpr int kDumpFrame = 180;

// On the first track: run and steer a little, Space to start the track again (a scene load in the
// middle of the session), then run again, left and back.
constexpr const char* kScript = R"({"events": [
  {"frame": 10, "mouse": "down", "pos": [270, 170]},
  {"frame": 12, "mouse": "move", "pos": [195, 170]},
  {"frame": 40, "mouse": "up", "pos": [195, 170]},
  {"frame": 45, "key": "Space"},
  {"frame": 60, "mouse": "down", "pos": [270, 170]},
  {"frame": 62, "mouse": "move", "pos": [195, 170]},
  {"frame": 90, "mouse": "move", "pos": [270, 170]},
  {"frame": 170, "mouse": "up", "pos": [270, 170]}
]})";

platform::Json readJson(const std::string& file) {
    std::ifstream in(file);
    return in ? platform::Json::parse(in, nullptr, false) : platform::Json();
}

// The first few differences, readable, rather than two dumps of thousands of lines.
std::string firstDifferences(const platform::Json& a, const platform::Json& b) {
    const platform::Json patch = platform::Json::diff(a, b);
    std::string out;
    for (std::size_t i = 0; i < patch.size() && i < 8; ++i)
        out += patch[i].dump() + "\n";
    return out;
}

} // namespace

TEST(Replay, ASessionRecordedInTheWindowReplaysHeadlessToTheSameScene) {
    const std::string program = std::string(STACKRUN_BINARY_DIR) + "/apps/crowdkit";
    ASSERT_TRUE(std::filesystem::exists(program)) << "build the crowdkit program first: " << program;
    const std::string dir = testing_support::freshTempDir("replay_window");
    std::ofstream(dir + "/input.json") << kScript;

    // No --frames: the window runs on real frame times until it is told to close, which SDL turns
    // a terminate signal into. The dump of the frame compared is written by then.
    const std::string window = dir + "/window.json", recording = dir + "/recording.json";
    const std::string command =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + testing_support::leakCheckEnvironment() + "'" +
        program + "' --scene kit/scenes/track1_gates.json --data-dir '" + dir + "/data' --input '" + dir +
        "/input.json' --record '" + recording + "' --dump-at " + std::to_string(kDumpFrame) + "='" + window +
        "' > '" + dir +
        "/window.log' 2>&1 & pid=$!; i=0; "
        "while [ ! -s '" +
        window +
        "' ] && [ $i -lt 1800 ] && kill -0 $pid 2>/dev/null; do sleep 0.1; i=$((i+1)); "
        "done; sleep 0.3; kill -TERM $pid 2>/dev/null; wait $pid";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const platform::Json windowDump = readJson(window);
    ASSERT_TRUE(windowDump.is_object()) << "the window run wrote no dump at frame " << kDumpFrame;

    const platform::Json recorded = readJson(recording);
    ASSERT_TRUE(recorded.is_object());
    std::set<float> frameTimes;
    for (const platform::Json& e : recorded["events"])
        if (e.contains("frameTime")) frameTimes.insert(e["frameTime"].get<float>());
    EXPECT_GT(frameTimes.size(), 10u) << "frames timed by the wall clock, not a fixed step";
    EXPECT_EQ(recorded["recording"]["screen"], platform::Json::array({540, 960}));

    const std::string headless = dir + "/headless.json", again = dir + "/again.json";
    const std::string replay = "SDL_AUDIODRIVER=dummy '" + program + "' --headless --input '" + recording +
                               "' --record '" + again + "' --dump-at " + std::to_string(kDumpFrame) + "='" +
                               headless + "' > '" + dir + "/replay.log' 2>&1";
    ASSERT_EQ(std::system(replay.c_str()), 0) << replay;
    const platform::Json headlessDump = readJson(headless);
    ASSERT_TRUE(headlessDump.is_object());
    EXPECT_TRUE(headlessDump == windowDump) << firstDifferences(windowDump, headlessDump);
    EXPECT_TRUE(readJson(again) == recorded) << "the replay's own recording is the session's again";

    // The same script on the fixed 1/60 s step ends elsewhere: the recorded times made the match.
    const std::string fixed = dir + "/fixed.json";
    const std::string plain = "SDL_AUDIODRIVER=dummy '" + program +
                              "' --headless --scene kit/scenes/track1_gates.json --input '" + dir +
                              "/input.json' --frames " + std::to_string(kDumpFrame) + " --dump-at " +
                              std::to_string(kDumpFrame) + "='" + fixed + "' > '" + dir + "/fixed.log' 2>&1";
    ASSERT_EQ(std::system(plain.c_str()), 0) << plain;
    EXPECT_FALSE(readJson(fixed) == windowDump);
}
