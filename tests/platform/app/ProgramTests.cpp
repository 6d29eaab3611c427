/*
 * Runs the whole program in this process, through runProgram, and judges it by exit code, captured
 * output and the files it writes. The first tests cover bad options, dumps, --check, input scripts
 * and finding scenes; the replay tests record a run, or write a recording by hand, and play it
 * back. A small component adds the random draws, elapsed time and screen width to the dumps, so
 * two runs can be compared through their JSON. In these tests exit code 2 means that a run was
 * refused before it began, while 1 comes from --check finding errors or a recording that cannot be
 * created.
 */
#include "support/Files.hpp"
#include "support/ScopedEnv.hpp"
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
    // Inserted before the pointers are gathered: argv leads into the strings of args, and a later
    // insert would leave it dangling.
    args.insert(args.begin(), "testprog");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    ProgramSpec program{"testprog", buildList, std::move(registerTypes)};
    // The assets folder is fixed here, so scene and build list names in the tests are relative to
    // the fixtures' app folder.
    program.assetsDir = testing_support::fixturesDir() + "/app";
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Outcome o;
    o.code = runProgram(static_cast<int>(argv.size()), argv.data(), program);
    // Both captures have to be closed before the next run, as gtest allows one capturer at a time
    // for each stream.
    o.out = ::testing::internal::GetCapturedStdout();
    o.err = ::testing::internal::GetCapturedStderr();
    return o;
}

// Shows in the dump what a run drew from the random source, how much real time went by, and the
// screen it ran on (scenes/dice.json).
class Dice : public Component {
public:
    int draws = 0;
    float seconds = 0;
    int screenWidth = 0;
    // The names given here become keys in the dump, and the replay tests search the dump text for
    // them.
    static void reflect(TypeBuilder<Dice>& t) {
        t.field("draws", &Dice::draws);
        t.field("seconds", &Dice::seconds);
        t.field("screenWidth", &Dice::screenWidth);
    }
    void update() override {
        // Folds the new number into the old total so that order counts as well as the numbers
        // drawn; a plain sum could agree by chance. The remainder keeps the total below 1000003,
        // so the product stays near 31 million and fits an int.
        draws = (draws * 31 + engine().random().range(0, 1000)) % 1000003;
        // Uses the unscaled time, so the total equals the sum of the frame times even if a time
        // scale were set.
        seconds += engine().time().unscaledDeltaTime;
        screenWidth = engine().screen().width;
    }
};

void registerDice(Engine& e) {
    e.registry().component<Dice>("Dice");
}

// Does not throw: a file that cannot be opened gives null, and malformed text gives a discarded
// value. Callers that compare two results must first check that they are objects.
Json readJson(const std::string& file) {
    std::ifstream in(file);
    return in ? Json::parse(in, nullptr, false) : Json();
}

} // namespace

TEST(Program, BadOptionsAndNothingToPlayAreClearErrorsWithExitCode2) {
    struct Case {
        std::vector<std::string> args;
        std::string buildList;
        const char* says;
    };
    // The build list differs between cases, since some failures lie in the list and not in the
    // options. The first case also includes the "testprog: " prefix, which shows that messages
    // carry the program's name.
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
    // Set inside the callback, so it records whether the render system was there at the moment the
    // types were registered and not at the end of the run.
    bool registered = false;
    // Frame 4 is also the last frame, so a dump asked for there must still be written. The folder
    // "sub" is not made by the test; the run has to create it.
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

// The error text must name both the scene and the bad reference inside it. A clean check and
// --help write to standard output and exit with 0.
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
    // The first script breaks off before its closing brackets. The second is valid JSON but gives
    // one event two actions, so the check must go beyond parsing.
    const std::pair<const char*, const char*> scripts[] = {
        {"{\"events\": [{\"frame\": 2, \"tap\": [1, 2]}", "malformed JSON"},
        {R"({"events": [{"frame": 2, "tap": [1, 2], "key": "Space"}]})", "has 2 actions"},
    };
    for (const auto& [text, says] : scripts) {
        const std::string file = dir + "/script.json";
        std::ofstream(file) << text;
        // The dump at frame 1 serves as a witness: if any frame had run, the file would exist.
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
    // A "key" event presses at its own frame and lets go at the next one, so the event at 7 lasts
    // until 8 and the margin counts from there.
    std::ofstream(file) << R"({"events": [{"frame": 3, "tap": [10, 10]}, {"frame": 7, "key": "5"}]})";
    // The key comes up at frame 8, the script's last event.
    const std::uint64_t end = 8 + kScriptEndFrames;
    const std::string last = dir + "/last.json";
    // No --frames here; the end has to come from the script. A dump at the expected last frame
    // proves that the run got that far.
    const Outcome o = run({"--headless", "--input", file, "--dump-at", std::to_string(end) + "=" + last});
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find("the run ends at frame " + std::to_string(end)), std::string::npos) << o.out;
    std::ifstream in(last);
    ASSERT_TRUE(in) << "the run reached its last frame";
    EXPECT_EQ(Json::parse(in)["frame"], end);

    // One frame past the end is refused up front, even though the last frame was worked out and
    // not given by the user.
    const Outcome late =
        run({"--headless", "--input", file, "--dump-at", std::to_string(end + 1) + "=" + dir + "/late.json"});
    EXPECT_EQ(late.code, 2) << "a dump the run would never reach";
    EXPECT_NE(late.err.find("is after the last frame (" + std::to_string(end) + ")"), std::string::npos)
        << late.err;
}

TEST(Program, SceneIsFoundFromTheAssetsFolderTheCurrentFolderOrAnAbsolutePath) {
    const std::string root = testing_support::fixturesDir() + "/app";
    // The same scene by asset path and by absolute path. Both dumps must show the short form, so a
    // scene has one name however it was asked for.
    for (const std::string& scene : {std::string("scenes/one.json"), root + "/scenes/one.json"}) {
        const std::string dump = testing_support::freshTempDir("program_scene") + "/d.json";
        const Outcome o = run({"--headless", "--frames", "1", "--scene", scene, "--dump-at", "1=" + dump});
        ASSERT_EQ(o.code, 0) << scene << ": " << o.err;
        std::ifstream in(dump);
        ASSERT_TRUE(in) << scene;
        EXPECT_EQ(Json::parse(in)["scene"], "scenes/one.json") << "the scene is known by its asset path";
    }
    // The path begins with the text of the assets folder but leaves it through "..", so comparing
    // the start of the string would not be enough to tell that it lies outside.
    const Outcome outside = run({"--headless", "--frames", "1", "--scene", root + "/../app_other.json"});
    EXPECT_EQ(outside.code, 2);
    EXPECT_NE(outside.err.find("scenes are looked up under " + root), std::string::npos) << outside.err;
}

TEST(ProgramReplay, ARecordingReplaysHeadlessWithItsSceneSeedAndInputToTheSameDump) {
    const std::string dir = testing_support::freshTempDir("program_replay");
    const std::string script = dir + "/script.json", rec = dir + "/rec.json";
    std::ofstream(script) << R"({"events": [{"frame": 3, "tap": [10, 10]}, {"frame": 5, "key": "Space"}]})";
    // The tap and the key fall well within the 20 frames, and the dump at frame 20 shows the
    // totals after the whole run.
    const Outcome made = run({"--headless", "--frames", "20", "--scene", "scenes/dice.json", "--seed", "5",
                              "--input", script, "--record", rec, "--dump-at", "20=" + dir + "/made.json"},
                             registerDice);
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_NE(made.out.find("recorded 20 frames into " + rec), std::string::npos) << made.out;
    const Json header = readJson(rec)["recording"];
    EXPECT_EQ(header["program"], "testprog");
    EXPECT_EQ(header["seed"], 5);
    EXPECT_EQ(header["scene"], "scenes/dice.json");
    // No option sets a size, so this is the size a headless run starts with, and the recording has
    // to state it for the replay.
    EXPECT_EQ(header["screen"], Json::array({540, 960}));

    // No --scene, no --seed, no --frames: all of it comes from the recording.
    const Outcome replay =
        run({"--headless", "--input", rec, "--dump-at", "20=" + dir + "/replay.json"}, registerDice);
    ASSERT_EQ(replay.code, 0) << replay.err;
    EXPECT_NE(replay.out.find("the replay ends at frame 20, the recording's last frame"), std::string::npos)
        << replay.out;
    // The dump from the recorded run is the reference for both replays below.
    const Json a = readJson(dir + "/made.json"), b = readJson(dir + "/replay.json");
    // Needed because readJson gives null for a missing file: two missing dumps would compare equal
    // and the next check would pass on nothing.
    ASSERT_TRUE(a.is_object() && b.is_object());
    EXPECT_EQ(a, b);
    EXPECT_NE(a.dump().find("\"draws\""), std::string::npos) << "the dice scene was played";

    // A given seed wins over the recorded one. The run still succeeds but says so on standard
    // error, since it is no longer a true replay.
    const Outcome reseeded =
        run({"--headless", "--input", rec, "--seed", "6", "--dump-at", "20=" + dir + "/reseeded.json"},
            registerDice);
    ASSERT_EQ(reseeded.code, 0) << reseeded.err;
    EXPECT_NE(reseeded.err.find("--seed 6 instead of the recorded 5"), std::string::npos) << reseeded.err;
    EXPECT_NE(readJson(dir + "/reseeded.json"), a) << "another seed draws other numbers";
}

TEST(ProgramReplay, RecordedFrameTimesAndScreenSizesAreTheReplaysAndItEndsWithTheRecording) {
    const std::string dir = testing_support::freshTempDir("program_replay_times");
    const std::string rec = dir + "/rec.json";
    // Written by hand so that the numbers are known. The header's screen holds from frame 1, and
    // the event at frame 2 changes it. The frame times are exact in binary and add up to 0.5 +
    // 0.25 + 0.125 = 0.875, so they can be looked for as text.
    std::ofstream(rec) << R"({"recording": {"program": "testprog", "seed": 1, "screen": [300, 200],
      "scene": "scenes/dice.json"},
      "events": [{"frame": 1, "frameTime": 0.5}, {"frame": 2, "frameTime": 0.25, "screen": [640, 480]},
                 {"frame": 3, "frameTime": 0.125}]})";
    const Outcome o = run({"--headless", "--input", rec, "--dump-at", "1=" + dir + "/one.json", "--dump-at",
                           "3=" + dir + "/three.json"},
                          registerDice);
    ASSERT_EQ(o.code, 0) << o.err;
    const Json one = readJson(dir + "/one.json"), three = readJson(dir + "/three.json");
    // dump() without an indent puts no space after the colon, which the searched fragments depend
    // on.
    const std::string oneText = one.dump(), threeText = three.dump();
    EXPECT_NE(oneText.find("\"screenWidth\":300"), std::string::npos) << "the recorded screen: " << oneText;
    EXPECT_NE(oneText.find("\"seconds\":0.5"), std::string::npos) << oneText;
    // The width changed at frame 2 must still hold at frame 3, whose event names no screen.
    EXPECT_NE(threeText.find("\"screenWidth\":640"), std::string::npos) << threeText;
    EXPECT_NE(threeText.find("\"seconds\":0.875"), std::string::npos) << threeText;

    // The recording's last event is at frame 3 and the replay ends right there, without the margin
    // an ordinary script gets. Frame 4 is therefore refused.
    const Outcome late =
        run({"--headless", "--input", rec, "--dump-at", "4=" + dir + "/four.json"}, registerDice);
    EXPECT_EQ(late.code, 2);
    EXPECT_NE(late.err.find("is after the last frame (3)"), std::string::npos) << late.err;
}

TEST(ProgramReplay, RecordingsThatCannotBeReplayedOrWrittenAreRefusedBeforeAnyFrame) {
    const std::string dir = testing_support::freshTempDir("program_replay_bad");
    struct Case {
        const char* header;
        const char* says;
    };
    // Each header is wrong in one way. A negative seed gets the same message as a missing one. A
    // save name must not lead out of the saves folder, as "../x" would, and "0g" has the right
    // length for one byte but g is no hexadecimal digit.
    const Case cases[] = {
        {R"({"program": "otherprog", "seed": 1, "screen": [10, 10]})",
         "is a recording of otherprog; replay it with that program"},
        {R"({"program": "testprog", "screen": [10, 10]})", "needs \"seed\""},
        {R"({"program": "testprog", "seed": -4, "screen": [10, 10]})", "needs \"seed\""},
        {R"({"program": "testprog", "seed": 1, "screen": [10]})", "needs \"screen\""},
        {R"({"program": "testprog", "seed": 1, "screen": [10, 10], "saves": {"../x": ""}})",
         "\"../x\" is not a plain file name"},
        {R"({"program": "testprog", "seed": 1, "screen": [10, 10], "saves": {"gold.data": "0g"}})",
         "\"gold.data\" must be the file's bytes in hexadecimal"},
    };
    // Shared by all the cases, so a frame run by any of them would leave the file behind and fail
    // the check.
    const std::string dump = dir + "/dump.json";
    for (const Case& c : cases) {
        const std::string rec = dir + "/rec.json";
        std::ofstream(rec) << R"({"recording": )" << c.header
                           << R"(, "events": [{"frame": 1, "frameTime": 0.1}]})";
        const Outcome o = run({"--headless", "--input", rec, "--dump-at", "1=" + dump});
        EXPECT_EQ(o.code, 2) << c.header;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << c.header << ": " << o.err;
        EXPECT_FALSE(std::filesystem::exists(dump)) << "no frame ran";
    }
    // A folder is given where a file is needed, so the recording cannot be opened. No dump at
    // frame 1 means that the recording is created before the first frame, and a long session is
    // not played only to be lost at the end.
    const Outcome unwritable =
        run({"--headless", "--frames", "2", "--record", dir, "--dump-at", "1=" + dump});
    EXPECT_EQ(unwritable.code, 1);
    EXPECT_NE(unwritable.err.find("cannot create the recording " + dir), std::string::npos) << unwritable.err;
    EXPECT_FALSE(std::filesystem::exists(dump));
}

TEST(ProgramReplay, AReplayStartsFromTheRecordedSavesAndNeverWritesThemOverThePlayers) {
    const std::string dir = testing_support::freshTempDir("program_replay_saves");
    const std::string played = dir + "/played", rec = dir + "/rec.json";
    std::filesystem::create_directories(played);
    // Eight bytes that come back from the recording as the hexadecimal text 010000002a000000.
    const auto gold = testing_support::hexBytes("01 00 00 00 2a 00 00 00");
    testing_support::writeBytes(played + "/gold.data", gold);
    std::ofstream(played + "/analytics.jsonl") << "{\"event\": \"start\"}\n";
    // The recording is written into the data folder itself, so the run must leave it out of the
    // saves it gathers there.
    const Outcome made =
        run({"--headless", "--frames", "3", "--data-dir", played, "--record", played + "/rec.json"});
    ASSERT_EQ(made.code, 0) << made.err;
    const Json saves = readJson(played + "/rec.json")["recording"]["saves"];
    // The outer parentheses are for the macro: braces do not shield the comma from the
    // preprocessor, which would otherwise split the value into two arguments.
    EXPECT_EQ(saves, (Json{{"gold.data", "010000002a000000"}}))
        << "the saves but the analytics log and the recording itself";

    // The player's own saves moved on since; replaying must not put the old ones back there.
    const auto later = testing_support::hexBytes("01 00 00 00 63 00 00 00");
    testing_support::writeBytes(played + "/gold.data", later);
    std::filesystem::copy_file(played + "/rec.json", rec);
    // Points the program's data folder at the player's saves and gives no --data-dir. The replay
    // must still keep its saves elsewhere and say where. The variable stays set until the test
    // ends, so the last run below has it too.
    testing_support::ScopedEnv env("STACKRUN_DATA_DIR", played.c_str());
    const Outcome replay = run({"--headless", "--input", rec});
    ASSERT_EQ(replay.code, 0) << replay.err;
    EXPECT_NE(replay.out.find("the replay keeps its saves in "), std::string::npos) << replay.out;
    EXPECT_EQ(testing_support::readBytes(played + "/gold.data"), later);

    // Not created here, so the run has to make it. Naming a folder is the way to have the recorded
    // saves written to a place of one's choice, and it comes before the variable.
    const std::string chosen = dir + "/chosen";
    const Outcome into = run({"--headless", "--input", rec, "--data-dir", chosen});
    ASSERT_EQ(into.code, 0) << into.err;
    EXPECT_EQ(testing_support::readBytes(chosen + "/gold.data"), gold)
        << "a named folder gets the recorded saves";
}
