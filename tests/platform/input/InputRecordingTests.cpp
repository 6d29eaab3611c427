// Recordings: what a frame read from the devices, written down and played again as a script, must
// give every frame the same input state and the same frame time, to the last bit.
#include "support/TestEngine.hpp"

#include "platform/input/Input.hpp"
#include "platform/input/InputModule.hpp"
#include "platform/input/InputRecorder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace platform;
using testing_support::TestEngine;
using Kind = RawInputEvent::Kind;

namespace {

// The %a format writes a float's bits in hexadecimal, so two values that differ in the last bit,
// or zero and minus zero, give different text. Decimal output at the default precision would round
// such differences away, and the replay test would miss them.
std::string hexFloat(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    return buf;
}

// Everything a frame shows its readers, floats written exactly.
std::string frameState(Engine& e) {
    // Touches are written in index order, so two frames with the same fingers in another order
    // compare as different.
    const Input& in = *e.subsystem<Input>();
    std::ostringstream s;
    s << "dt " << hexFloat(e.time().unscaledDeltaTime) << " touches " << in.touchCount();
    for (int i = 0; i < in.touchCount(); ++i) {
        const Touch& t = in.touch(i);
        s << " [" << t.fingerId << " " << static_cast<int>(t.phase) << " " << hexFloat(t.position.x) << ","
          << hexFloat(t.position.y) << " d" << hexFloat(t.deltaPosition.x) << ","
          << hexFloat(t.deltaPosition.y) << "]";
    }
    s << " mouse " << hexFloat(in.mousePosition().x) << "," << hexFloat(in.mousePosition().y);
    for (int b = 0; b < 3; ++b)
        s << " b" << b << in.mouseButtonDown(b) << in.mouseButton(b) << in.mouseButtonUp(b);
    // These are the two keys kSession presses; a key added there must be added here too, or its
    // state goes uncompared.
    for (Key k : {Key::Space, Key::A})
        s << " " << keyName(k) << in.keyDown(k) << in.key(k) << in.keyUp(k);
    return s.str();
}

// A file that cannot be opened gives an empty string, which the caller then sees as JSON that does
// not parse.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A session as devices deliver it: events that the input spreads over later frames (a button
// going down, up and down within one frame, a touch that begins and ends at once), positions that
// are no round decimals, several fingers, keys held over frames, and frame times that wander.
struct Delivery {
    // Counted from 1, as the test loop counts: the event is pushed just before that frame runs.
    // Entries for the same frame are pushed in table order, which decides what has to wait for
    // what.
    std::uint64_t frame;
    RawInputEvent event;
};
// Frames 1, 6, 12, 13 and 14 get no delivery, so the recording also has to carry frames in which
// no device spoke.
const Delivery kSession[] = {
    {2, {Kind::MouseMove, 0, {100.3f, 17.0001f}}},
    {3, {Kind::MouseDown, 0, {100.3f, 17.0001f}}},
    {3, {Kind::MouseUp, 0, {203.7f, 0.1f}}}, // up elsewhere at once: it waits a frame
    {3, {Kind::MouseDown, 0, {1e-3f, 959.999f}}},
    {4, {Kind::KeyDown, static_cast<int>(Key::Space), Vec2(0)}},
    {4, {Kind::MouseDown, 1, {33.33333f, 66.66667f}}},
    {5, {Kind::FingerDown, 3, {std::nextafter(270.0f, 300.0f), 480.5f}}},
    {5, {Kind::FingerUp, 3, {271.25f, 481.0f}}},
    {5, {Kind::KeyUp, static_cast<int>(Key::Space), Vec2(0)}},
    {5, {Kind::KeyDown, static_cast<int>(Key::A), Vec2(0)}},
    {7, {Kind::FingerDown, 1, {10.5f, 20.25f}}},
    {8, {Kind::FingerMove, 1, {12.123456f, 19.987654f}}},
    {8, {Kind::FingerDown, 2, {400, 800}}},
    {9, {Kind::FingerCancel, 2, Vec2(0)}},
    {9, {Kind::MouseUp, 1, {33.33333f, 66.66667f}}},
    {10, {Kind::FingerUp, 1, {12.5f, 19.5f}}},
    {10, {Kind::KeyUp, static_cast<int>(Key::A), Vec2(0)}},
    {11, {Kind::MouseUp, 0, {0.5f, 0.25f}}},
};
// The last delivery comes in frame 11; the three frames after it leave room for events the input
// held back.
constexpr int kFrames = 14;

// Frame 6 is extremely short and frame 9 very long; the others cycle through four lengths, so
// frame 4 takes 1/60 s and frame 5 takes 1/60 + 0.001 s. A replay that used one fixed step would
// fail the comparison.
float wanderingFrameTime(int frame) {
    return frame == 6   ? 2.4967e-05f
           : frame == 9 ? 0.7f
                        : 1.0f / 60.0f + 0.001f * static_cast<float>(frame % 4);
}

} // namespace

// Runs the session twice on separate engines, first from pushed events with a recorder attached,
// then from the recorded file alone, and compares the text of each frame. The inner block ends the
// live engine, and with it the recorder, before the file is loaded.
TEST(InputRecording, ARecordedSessionReplaysFrameByFrameToTheSameInputAndFrameTimes) {
    const std::string file = testing_support::freshTempDir("input_recording") + "/session.json";
    std::vector<std::string> live, replayed;
    {
        TestEngine t;
        installInput(t.engine());
        Input& in = *t->subsystem<Input>();
        auto recorder = std::make_unique<InputRecorder>();
        std::string error;
        // The recorder is opened before the input takes it over, so the file is ready when the
        // first frame runs.
        ASSERT_TRUE(recorder->open(file, {{"made", "here"}}, t->screen(), error)) << error;
        in.setRecorder(std::move(recorder));
        for (int f = 1; f <= kFrames; ++f) {
            for (const Delivery& d : kSession)
                if (d.frame == static_cast<std::uint64_t>(f)) in.push(d.event);
            // The length has to be set before the frame runs, since that frame reports it as its
            // delta time.
            t.runner().setStepLength(wanderingFrameTime(f));
            t.frames(1);
            live.push_back(frameState(t.engine()));
        }
    }

    ScriptedInput script;
    std::string error;
    ASSERT_TRUE(ScriptedInput::loadFile(file, script, error)) << error;
    // The object given to open comes back unchanged from the loaded script.
    EXPECT_EQ(script.recording(), (Json{{"made", "here"}}));
    // One record for each frame, those without events included; otherwise their frame times would
    // be lost.
    ASSERT_EQ(script.frameRecords().size(), std::size_t(kFrames));
    TestEngine t;
    installInput(t.engine());
    t->subsystem<Input>()->setScript(std::move(script));
    for (int f = 1; f <= kFrames; ++f) {
        // The script was moved into the input, so its records are read from there. Frames are
        // looked up by their number from 1.
        const auto* r = t->subsystem<Input>()->script().frameRecord(static_cast<std::uint64_t>(f));
        ASSERT_NE(r, nullptr) << "frame " << f;
        // The recorded time goes to the runner before the frame, just as the live loop set its
        // own. No event is pushed here: the script supplies them all.
        t.runner().setStepLength(r->seconds);
        t.frames(1);
        replayed.push_back(frameState(t.engine()));
    }
    // The vectors count from 0 and the frames from 1, hence the f + 1 in the message.
    for (int f = 0; f < kFrames; ++f)
        EXPECT_EQ(replayed[static_cast<std::size_t>(f)], live[static_cast<std::size_t>(f)])
            << "frame " << f + 1;
}

// Parses the file after each frame while the recorder still has it open, so the JSON must be
// complete at every step and not just once recording ends.
TEST(InputRecording, TheFileIsAWholeScriptAfterEveryFrameAndNotesScreenChanges) {
    const std::string file = testing_support::freshTempDir("input_recording_whole") + "/session.json";
    TestEngine t;
    installInput(t.engine());
    // Set before the recorder opens, so this is the size that later frames are compared with.
    t->screen() = {540, 960, 60};
    auto recorder = std::make_unique<InputRecorder>();
    std::string error;
    ASSERT_TRUE(recorder->open(file, Json::object(), t->screen(), error)) << error;
    t->subsystem<Input>()->setRecorder(std::move(recorder));
    for (int f = 1; f <= 4; ++f) {
        if (f == 3) t->screen() = {960, 540, 60}; // the window turned
        t->subsystem<Input>()->push({Kind::MouseMove, 0, {float(f), 2}});
        t.frames(1);
        // Read while the recorder still holds the file open, as after a crash.
        ScriptedInput seen;
        // With exceptions turned off, broken JSON gives a discarded value, and the next check can
        // print the file's text instead of the test ending in a throw.
        Json doc = Json::parse(readFile(file), nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << "after frame " << f << ":\n" << readFile(file);
        ASSERT_TRUE(ScriptedInput::parse(doc, seen, error)) << error;
        EXPECT_EQ(seen.frameRecords().size(), std::size_t(f));
        EXPECT_EQ(seen.lastFrame(), std::uint64_t(f));
    }
    ScriptedInput whole;
    ASSERT_TRUE(ScriptedInput::loadFile(file, whole, error)) << error;
    for (std::uint64_t f = 1; f <= 4; ++f) {
        const ScriptedInput::FrameRecord* r = whole.frameRecord(f);
        ASSERT_NE(r, nullptr);
        // A width of 0 means the frame noted no size. Frame 3 notes 960 by 540; frame 4 still has
        // that size and so notes nothing.
        EXPECT_EQ(r->width, f == 3 ? 960 : 0) << "frame " << f << ": the size is noted when it changes";
        EXPECT_EQ(r->height, f == 3 ? 540 : 0);
    }

    std::string refused;
    InputRecorder nowhere;
    // The path is an existing directory, which cannot be opened as a file for writing, so open has
    // to return false and give the reason.
    EXPECT_FALSE(nowhere.open(testing_support::freshTempDir("input_recording_dir"), Json::object(),
                              t->screen(), refused));
    EXPECT_NE(refused.find("cannot create the recording"), std::string::npos) << refused;
}

TEST(InputRecording, FrameTimesAndSingleStepsInHandWrittenScripts) {
    ScriptedInput s;
    std::string error;
    // The events are out of frame order on purpose, and the key name is written in two cases; the
    // parser takes both.
    ASSERT_TRUE(ScriptedInput::parse(Json::parse(R"({"events": [
        {"frame": 4, "frameTime": 0.25, "screen": [800, 600]},
        {"frame": 2, "frameTime": 0},
        {"frame": 3, "keyDown": "space"},
        {"frame": 6, "keyUp": "Space"}
    ]})"),
                                     s, error))
        << error;
    ASSERT_NE(s.frameRecord(4), nullptr);
    EXPECT_EQ(s.frameRecord(4)->seconds, 0.25f);
    EXPECT_EQ(s.frameRecord(4)->width, 800);
    // A time of zero is a real record, unlike frame 3 below, which has none and gives a null
    // pointer.
    EXPECT_EQ(s.frameRecord(2)->seconds, 0.0f);
    EXPECT_EQ(s.frameRecord(3), nullptr) << "frames without a time take the run's step";
    // Frame 6 has a key event but no frame time, so the last frame is counted over events and not
    // just over frame records.
    EXPECT_EQ(s.lastFrame(), 6u);
    EXPECT_TRUE(s.recording().is_null()) << "a plain script is no recording";

    TestEngine t;
    installInput(t.engine());
    t->subsystem<Input>()->setScript(std::move(s));
    std::vector<bool> held;
    for (int f = 1; f <= 7; ++f) {
        t.frames(1);
        held.push_back(t->subsystem<Input>()->key(Key::Space));
    }
    // Index 0 is frame 1: the key goes down in frame 3, stays held through 5 and is no longer held
    // in frame 6, where keyUp plays.
    EXPECT_EQ(held, (std::vector<bool>{false, false, true, true, true, false, false}))
        << "keyDown and keyUp hold the key between them";

    // Each row is one event and a part of the message it must give. A frame time counts as an
    // action of its own, which is why the last row has two.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"frame": 1, "frameTime": -0.1})", "\"frameTime\" must be real seconds from 0 to 60"},
        {R"({"frame": 1, "frameTime": "fast"})", "\"frameTime\" must be real seconds"},
        {R"({"frame": 1, "frameTime": 1e300})", "\"frameTime\" must be real seconds"},
        {R"({"frame": 1, "frameTime": 0.1, "screen": [0, 600]})", "\"screen\" must be [width, height]"},
        {R"({"frame": 1, "frameTime": 0.1, "screen": [800.5, 600]})", "\"screen\" must be [width, height]"},
        {R"({"frame": 1, "screen": [800, 600]})", "\"screen\" goes with a \"frameTime\""},
        {R"({"frame": 1, "keyDown": "Hyper"})", "\"keyDown\" must be a key name"},
        {R"({"frame": 1, "keyUp": 5})", "\"keyUp\" must be a key name"},
        {R"({"frame": 1, "mouse": "press"})", "a mouse event needs \"pos\""},
        {R"({"frame": 1, "mouse": "click", "pos": [1, 1]})", "(down, move, up, press or release)"},
        {R"({"frame": 1, "frameTime": 0.1, "keyDown": "A"})", "has 2 actions"},
    };
    for (const auto& [event, says] : bad) {
        ScriptedInput out;
        std::string why;
        EXPECT_FALSE(
            ScriptedInput::parse(Json::parse(std::string(R"({"events": [)") + event + "]}"), out, why))
            << event;
        EXPECT_NE(why.find(says), std::string::npos) << event << ": " << why;
    }
    ScriptedInput out;
    std::string why;
    // Each event is valid alone; the refusal comes from two times claiming the same frame.
    EXPECT_FALSE(ScriptedInput::parse(
        Json::parse(R"({"events": [{"frame": 2, "frameTime": 0.1}, {"frame": 2, "frameTime": 0.2}]})"), out,
        why));
    EXPECT_NE(why.find("frame 2 has a second frame time"), std::string::npos) << why;
    EXPECT_FALSE(ScriptedInput::parse(Json::parse(R"({"recording": 3, "events": []})"), out, why));
    EXPECT_NE(why.find("\"recording\" must be an object"), std::string::npos) << why;
}
