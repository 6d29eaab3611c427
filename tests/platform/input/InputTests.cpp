/*
 * Checks what the input subsystem shows frame by frame when it is fed by a script, by raw events
 * or by SDL events. The fixture's tests queue script steps for coming frames, run the engine one
 * frame at a time and compare the snapshots taken after each. Touches and mouse button 0 mirror
 * each other: a finger drives the button, and the button appears as finger 0, so many checks look
 * at both. Steps have to be queued before their frame runs. The remaining tests build their own
 * engine, to install the input with a script file or to feed it device events, or need no engine
 * at all.
 */
#include "support/TestEngine.hpp"

#include "platform/input/Input.hpp"
#include "platform/input/InputModule.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

using namespace platform;
using testing_support::TestEngine;

namespace {

// What one frame showed: the touch of a finger (if any) and mouse button 0.
struct Seen {
    // A copy, so that a frame's touch can still be compared after later frames have changed the
    // input's own. Empty when the finger was not there.
    std::optional<Touch> touch;
    bool down = false, held = false, up = false;
    Vec2 mouse{0};
};

class InputTest : public ::testing::Test {
protected:
    // The input has to be installed before it can be looked up. If the lookup fails, the fatal
    // check keeps the test body from running with a null pointer.
    void SetUp() override {
        installInput(t.engine());
        in = t->subsystem<Input>();
        ASSERT_NE(in, nullptr);
    }
    // Script steps name absolute frames, so a test that has already run some must ask again before
    // it queues more.
    std::uint64_t nextFrame() { return t->time().frameCount + 1; }
    /// Runs n frames and records what finger `finger` and the mouse did in each.
    std::vector<Seen> run(int n, int finger = 0) {
        std::vector<Seen> out;
        for (int i = 0; i < n; ++i) {
            t.frames(1);
            Seen s;
            // A finger that is not present gives null, and the snapshot's touch then stays empty.
            if (const Touch* tc = in->findTouch(finger)) s.touch = *tc;
            s.down = in->mouseButtonDown(0);
            s.held = in->mouseButton(0);
            s.up = in->mouseButtonUp(0);
            s.mouse = in->mousePosition();
            out.push_back(s);
        }
        return out;
    }
    // Keeps an empty entry for each frame without the finger, so a comparison checks when a touch
    // appears and goes as well as its phases.
    static std::vector<std::optional<TouchPhase>> phases(const std::vector<Seen>& seen) {
        std::vector<std::optional<TouchPhase>> p;
        for (const Seen& s : seen)
            p.push_back(s.touch ? std::optional(s.touch->phase) : std::nullopt);
        return p;
    }
    TestEngine t;
    // Points at the subsystem held by the engine above, so it is valid only as long as that
    // engine.
    Input* in = nullptr;
};

using P = std::optional<TouchPhase>;
constexpr P kNone = std::nullopt;

TEST_F(InputTest, ScriptedTouchGoesThroughItsPhasesInOrder) {
    const auto f = nextFrame();
    // With f the first frame run, the press lands at index 1, three moves at 2 to 4 and the
    // release at 5. Each move covers a third of (60, 30), which is the (20, 10) checked below.
    in->script().drag(f + 1, {100, 100}, {160, 130}, 3, 7);
    const auto seen = run(6, 7);
    EXPECT_EQ(phases(seen), (std::vector<P>{kNone, TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                            TouchPhase::Moved, TouchPhase::Ended}));
    EXPECT_EQ(seen[1].touch->position, Vec2(100, 100));
    EXPECT_EQ(seen[1].touch->deltaPosition, Vec2(0));
    EXPECT_EQ(seen[2].touch->deltaPosition, Vec2(20, 10));
    EXPECT_EQ(seen[4].touch->position, Vec2(160, 130));
    EXPECT_EQ(seen[5].touch->position, Vec2(160, 130)) << "the drag ends where it went";
    EXPECT_EQ(seen[5].touch->deltaPosition, Vec2(0));
    t.frames(1);
    EXPECT_EQ(in->touchCount(), 0) << "an ended touch is gone the next frame";

    // A hold of 3 frames begins in its first frame, stays still for two and ends in the frame
    // after, so the finger is seen in four frames.
    in->script().hold(nextFrame(), {50, 50}, 3, 2);
    EXPECT_EQ(phases(run(5, 2)), (std::vector<P>{TouchPhase::Began, TouchPhase::Stationary,
                                                 TouchPhase::Stationary, TouchPhase::Ended, kNone}));

    // No release is queued; the cancel alone ends the touch, and with the phase Canceled instead
    // of Ended.
    in->script().press(nextFrame(), {10, 10}, 3);
    in->script().cancel(nextFrame() + 2, 3);
    EXPECT_EQ(phases(run(4, 3)),
              (std::vector<P>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Canceled, kNone}));
}

// Two fingers overlap: finger 5 is down from f and lifts at f + 3, while finger 6 comes at f + 1
// and lifts at f + 2. Button and position must follow finger 5 throughout, so finger 6 is placed
// far away, where following it by mistake would show.
TEST_F(InputTest, FirstTouchDrivesMouseButtonZero) {
    const auto f = nextFrame();
    in->script().press(f, {300, 400}, 5);
    in->script().move(f + 1, {320, 400}, 5);
    in->script().press(f + 1, {900, 900}, 6); // a second finger does not press again
    in->script().release(f + 2, {900, 900}, 6);
    in->script().release(f + 3, {330, 410}, 5);
    const auto seen = run(5, 5);
    EXPECT_TRUE(seen[0].down && seen[0].held && !seen[0].up);
    EXPECT_EQ(seen[0].mouse, Vec2(300, 400));
    EXPECT_TRUE(!seen[1].down && seen[1].held) << "the first touch holds the button";
    EXPECT_EQ(seen[1].mouse, Vec2(320, 400)) << "the mouse follows the first touch, not the second";
    EXPECT_EQ(in->touchCount(), 0);
    EXPECT_TRUE(!seen[2].down && seen[2].held && !seen[2].up) << "the second finger lifting changes nothing";
    EXPECT_TRUE(!seen[3].held && seen[3].up) << "up in the frame the first touch ends";
    EXPECT_EQ(seen[3].mouse, Vec2(330, 410));
    EXPECT_FALSE(seen[4].held || seen[4].down || seen[4].up);
}

TEST_F(InputTest, MouseActsAsFingerZero) {
    const auto f = nextFrame();
    // With no finger named, the drag shows both as finger 0 and as button 0. Its 20 pixels over 2
    // frames make steps of 10.
    in->script().drag(f, {10, 10}, {30, 10}, 2);
    const auto seen = run(5, 0);
    EXPECT_EQ(phases(seen), (std::vector<P>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                            TouchPhase::Ended, kNone}));
    EXPECT_TRUE(seen[0].down);
    EXPECT_TRUE(seen[2].held);
    EXPECT_TRUE(seen[3].up);
    EXPECT_EQ(seen[1].touch->deltaPosition, Vec2(10, 0));

    // Holding still reads as stationary; the right button is no touch at all.
    in->script().hold(nextFrame(), {5, 5}, 2);
    EXPECT_EQ(phases(run(3, 0)),
              (std::vector<P>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Ended}));
    // Button 1 is pressed after the hold's touch has ended, so a touch count above 0 could only
    // come from this press.
    in->script().mouseButton(nextFrame(), 1, true, {5, 5});
    t.frames(1);
    EXPECT_TRUE(in->mouseButtonDown(1));
    EXPECT_FALSE(in->mouseButton(0));
    EXPECT_EQ(in->touchCount(), 0);
}

// Everything is pushed before a single frame. Showing down and up together would hide the press
// from code that looks for a held button, so each release waits for the second frame.
TEST_F(InputTest, PressAndReleaseWithinOneFrameAreSpreadOverTwo) {
    using K = RawInputEvent::Kind;
    in->push({K::MouseDown, 0, {1, 2}});
    in->push({K::MouseUp, 0, {3, 4}});
    in->push({K::FingerDown, 2, {5, 6}});
    in->push({K::FingerUp, 2, {7, 8}});
    // Pushed last, behind releases that have to wait, yet it must show in the first frame.
    in->push({K::KeyDown, static_cast<int>(Key::R), {}});
    t.frames(1);
    EXPECT_TRUE(in->mouseButtonDown(0));
    EXPECT_FALSE(in->mouseButtonUp(0));
    EXPECT_EQ(in->mousePosition(), Vec2(5, 6)) << "the touch drives the mouse position";
    ASSERT_NE(in->findTouch(2), nullptr);
    EXPECT_EQ(in->findTouch(2)->phase, TouchPhase::Began);
    EXPECT_TRUE(in->keyDown(Key::R)) << "keys are never held back";
    t.frames(1);
    // A touch can still be found in the frame it ends, now at the position of its release.
    EXPECT_EQ(in->findTouch(2)->phase, TouchPhase::Ended);
    EXPECT_EQ(in->findTouch(2)->position, Vec2(7, 8));
    EXPECT_FALSE(in->keyDown(Key::R));
    EXPECT_TRUE(in->key(Key::R));
    EXPECT_TRUE(in->mouseButtonUp(0));
    t.frames(1);
    EXPECT_FALSE(in->mouseButton(0));
    // Once the touch is gone the mouse's own last position counts again, the one from its release.
    EXPECT_EQ(in->mousePosition(), Vec2(3, 4));
}

TEST_F(InputTest, KeysGoDownForOneFrame) {
    const auto f = nextFrame();
    // Two keys share a frame to show that one does not delay the other. Index 0 is frame f, before
    // any key, and each key reads as down in one entry only.
    in->script().key(f + 1, Key::E);
    in->script().key(f + 1, Key::Alpha3);
    in->script().key(f + 2, Key::Space);
    std::vector<std::vector<bool>> seen;
    for (int i = 0; i < 4; ++i) {
        t.frames(1);
        seen.push_back({in->keyDown(Key::E), in->keyDown(Key::Alpha3), in->keyDown(Key::Space)});
    }
    EXPECT_EQ(seen,
              (std::vector<std::vector<bool>>{
                  {false, false, false}, {true, true, false}, {false, false, true}, {false, false, false}}));
}

TEST(InputScript, FileDrivesTapsDragsKeysAndButtons) {
    TestEngine t;
    // Giving a script path at install makes the run scripted from its first frame.
    installInput(t.engine(), {testing_support::fixturesDir() + "/input/tap_drag_key.json"});
    Input& in = *t->subsystem<Input>();
    ASSERT_TRUE(in.scripted());
    std::vector<std::string> log;
    for (int i = 1; i <= 14; ++i) {
        t.frames(1);
        // One line of text for each frame, touches first and then keys and buttons, so a single
        // comparison covers both what happened and when. Frame i is entry i - 1.
        std::string s;
        for (int k = 0; k < in.touchCount(); ++k)
            s += "f" + std::to_string(in.touch(k).fingerId) + ":" +
                 std::to_string(static_cast<int>(in.touch(k).phase)) + " ";
        if (in.keyDown(Key::Space)) s += "space ";
        if (in.mouseButtonDown(1)) s += "right-down ";
        if (in.mouseButtonUp(1)) s += "right-up ";
        log.push_back(s);
    }
    // Phases: 0 began, 1 moved, 2 stationary, 3 ended.
    EXPECT_EQ(log, (std::vector<std::string>{"", "f0:0 ", "f0:3 ", "", "f4:0 ", "f4:1 space ", "f4:1 ",
                                             "f4:1 ", "f4:3 ", "", "", "right-down ", "right-up ", ""}));
}

TEST(InputScript, BadScriptsAreRefusedWithTheReason) {
    // Each row is a script and a part of the message it must give. Events are counted from 0, so a
    // fault in the second one is reported as event 1.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"({"frames": []})", "{\"events\": [...]}"},
        {R"({"events": [{"tap": [1, 2]}]})", "event 0: needs a \"frame\""},
        {R"({"events": [{"frame": 1, "tap": [1, 2]}, {"frame": 2, "key": "Hash"}]})",
         "event 1: unknown key \"Hash\" (keys: A to Z, 0 to 9 (or Alpha0 to Alpha9), F1 to F12, Space, "
         "Return"},
        {R"({"events": [{"frame": 0, "tap": [1, 2]}]})", "event 0: \"frame\": 0 is before the first frame"},
        {R"({"events": [{"frame": 1.5, "tap": [1, 2]}]})", "needs a \"frame\" (a whole number from 1"},
        {R"({"events": [{"frame": 3, "tap": [1, 2], "key": "Space"}]})",
         "event 0: has 2 actions (\"key\" and \"tap\"); give each its own event"},
        {R"({"events": [{"frame": 3, "tap": [1, 2], "fingr": 1}]})", "event 0: unknown field \"fingr\""},
        {R"({"events": [{"frame": 1, "mouse": "click", "pos": [1, 2]}]})", "unknown mouse action \"click\""},
        {R"({"events": [{"frame": 1, "touch": "down", "pos": [1, 2]}]})", "needs \"finger\""},
        {R"({"events": [{"frame": 1, "drag": {"from": [1, 2], "to": [3, 4]}}]})", "\"frames\""},
        {R"({"events": [{"frame": 1, "hold": {"pos": [1], "frames": 3}}]})", "\"hold\" needs"},
        {R"({"events": [{"frame": 1, "jump": true}]})",
         "unknown field \"jump\" (an event has \"frame\", one action of"},
        {R"({"events": [{"frame": 1, "finger": 2}]})", "needs one of"},
    };
    for (const auto& [text, reason] : cases) {
        ScriptedInput s;
        std::string error;
        // The texts are all well-formed JSON, so the refusal comes from the script's own rules and
        // not from the JSON reader.
        EXPECT_FALSE(ScriptedInput::parse(Json::parse(text), s, error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << " gave: " << error;
    }
}

TEST(InputScript, KeysAreTakenUnderTheNamesPeopleType) {
    // Upper and lower case are treated alike, digits stand for the Alpha keys, and short forms
    // such as esc and Left name the same keys as the full ones.
    const std::vector<std::pair<const char*, Key>> cases = {{"Alpha5", Key::Alpha5},
                                                            {"5", Key::Alpha5},
                                                            {"0", Key::Alpha0},
                                                            {"Space", Key::Space},
                                                            {"space", Key::Space},
                                                            {"f1", Key::F1},
                                                            {"Enter", Key::Return},
                                                            {"esc", Key::Escape},
                                                            {"Left", Key::LeftArrow},
                                                            {"e", Key::E},
                                                            {"rightarrow", Key::RightArrow}};
    for (const auto& [name, key] : cases) {
        ScriptedInput s;
        std::string error;
        // The array is spelled out because nested braces around a single event could be taken for
        // something other than a list.
        const Json doc = {{"events", Json::array({{{"frame", 1}, {"key", name}}})}};
        ASSERT_TRUE(ScriptedInput::parse(doc, s, error)) << name << ": " << error;
        std::vector<RawInputEvent> out;
        // Asks the script directly for the raw events of frame 1, with no engine involved. A key
        // action gives just the key going down there, with the key's number in id.
        s.emit(1, out);
        ASSERT_EQ(out.size(), 1u) << name;
        EXPECT_EQ(out[0].kind, RawInputEvent::Kind::KeyDown) << name;
        EXPECT_EQ(out[0].id, static_cast<int>(key)) << name;
    }
}

TEST(InputScript, UnreadableScriptFileIsLoggedAndGivesNoInput) {
    // Has to exist before the input is installed, since the missing file is reported during the
    // install.
    LogCapture log;
    TestEngine t;
    installInput(t.engine(), {testing_support::fixturesDir() + "/input/missing.json"});
    EXPECT_TRUE(log.contains("input script")) << "the error names the script";
    Input& in = *t->subsystem<Input>();
    EXPECT_TRUE(in.scripted()) << "a scripted run never falls back to the devices";
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // A left press as a real device would send it; a scripted input must ignore it even though its
    // script gave nothing.
    in.onSdlEvent(e);
    t.frames(1);
    EXPECT_FALSE(in.mouseButton(0));
}

TEST(InputSdl, EventsBecomePixelsWithYUpAndSyntheticCopiesAreDropped) {
    TestEngine t;
    installInput(t.engine());
    Input& in = *t->subsystem<Input>();
    // SDL counts y downwards from the top and the input counts it upwards, so the height is needed
    // to work out the expected positions.
    const float h = static_cast<float>(t->screen().height);
    const float w = static_cast<float>(t->screen().width);

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 200;
    in.onSdlEvent(e);
    SDL_Event copy = e; // SDL's mouse copy of a touch
    copy.button.which = SDL_TOUCH_MOUSEID;
    // The copy is given another button so that, if it got through, it would show as button 1
    // instead of hiding behind the real press of button 0.
    copy.button.button = SDL_BUTTON_RIGHT;
    in.onSdlEvent(copy);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_1;
    in.onSdlEvent(key);
    t.frames(1);
    EXPECT_TRUE(in.mouseButtonDown(0));
    EXPECT_FALSE(in.mouseButton(1));
    EXPECT_EQ(in.mousePosition(), Vec2(100, h - 200));
    EXPECT_TRUE(in.keyDown(Key::Alpha1));
    // SDL marks the key events it repeats while a key is held. This one must not make the key read
    // as newly down.
    key.key.repeat = 1;
    in.onSdlEvent(key);
    t.frames(1);
    EXPECT_FALSE(in.keyDown(Key::Alpha1)) << "auto-repeat is not a new press";

    // The same event is reused, so the release has the button and position of the press. It
    // reaches the input in the same frame as the finger below, which is how the mouse's touch
    // comes to be replaced.
    e.type = SDL_MOUSEBUTTONUP;
    in.onSdlEvent(e);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // A large id, to show that it is mapped to a small number and not passed through.
    finger.tfinger.fingerId = 0x7fff0001;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;
    in.onSdlEvent(finger);
    t.frames(1);
    ASSERT_EQ(in.touchCount(), 1) << "a real touch replaces the mouse's touch";
    EXPECT_EQ(in.touch(0).fingerId, 0) << "SDL's finger ids become small numbers";
    // SDL gives finger positions as fractions of the window with y downwards, so 0.75 from the top
    // becomes 0.25 of the height from the bottom.
    EXPECT_EQ(in.touch(0).position, Vec2(0.25f * w, 0.25f * h));
    EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
}

} // namespace
