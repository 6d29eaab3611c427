// The on-screen joystick, driven through the scripted pointer on a real canvas: what it raises on
// its channel, the value it computes and where it puts its background and knob.

#include "kit/input/InputChannelSO.hpp"
#include "kit/input/UIJoystick.hpp"
#include "support/TestEngine.hpp"

#include "platform/input/Input.hpp"
#include "platform/input/InputModule.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiModule.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace platform;
using Vantor::UIJoystick;
using Vantor::DataAssets::InputChannelSO;

// Deflection is the finger's offset divided by the range times this width: at a range of 0.2, 108
// px gives 108 / 216 = 0.5.
constexpr float kWidth = 1080; // the test screen, 1080 x 1920, with a canvas of the same reference

// Provides scripted input, a canvas with a background and knob, and a channel whose events are
// written to `raised` as text in the order they arrive. A test can thus compare all that one frame
// raised, including its order. The joystick itself is left to each test, which picks the fields
// first.
class JoystickTest : public ::testing::Test {
protected:
    JoystickTest() {
        installInput(t.engine());
        installUi(t.engine());
        input = t->subsystem<Input>();
        channel = &static_cast<InputChannelSO&>(
            t->assets().add("kit/input/test-channel.json", std::make_unique<InputChannelSO>()));
        const void* token = this;
        channel->JoystickUpdated.subscribe(token, [this](Vec2 v) { raised.push_back(valueText(v)); });
        channel->PointerDown.subscribe(token, [this] { raised.push_back("down"); });
        channel->PointerUp.subscribe(token, [this] { raised.push_back("up"); });
        channel->Tapped.subscribe(token, [this] { raised.push_back("tap"); });

        GameObject& canvas = t->createObject("Canvas");
        canvas.addComponent<Canvas>();
        background = &uiElement("Background", canvas, Vec2(540, 400), Vec2(200, 200));
        group = &background->addComponent<CanvasGroup>();
        // A value other than 1 lets the tests tell a restored opacity from a reset to full.
        group->alpha = 0.9f;
        knob = &uiElement("Knob", *background, Vec2(0), Vec2(80, 80));
    }

    /// Adds the joystick with its fields set before it wakes, as a scene would.
    UIJoystick& joystick(float maxRange = 0.2f, bool horizontal = true, bool vertical = true,
                         bool dynamic = false) {
        GameObject& o = t->createObject("Joystick");
        // Were the object active here, the joystick would wake with no background set and could
        // take neither the knob nor the initial opacity from it.
        o.setActive(false);
        UIJoystick& j = o.addComponent<UIJoystick>();
        j._background = group;
        j._inputChannelSO = channel;
        j._maxRange = maxRange;
        j._horizontalAxisEnabled = horizontal;
        j._verticalAxisEnabled = vertical;
        j._isCenterDynamic = dynamic;
        o.setActive(true);
        return j;
    }

    GameObject& uiElement(const std::string& name, GameObject& parent, Vec2 pos, Vec2 size) {
        GameObject& o = t->createObject(name, &parent.transform());
        RectTransform& rt = o.addComponent<RectTransform>();
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(pos);
        o.addComponent<Image>();
        return o;
    }

    // Four significant digits are kept, so values that differ only beyond them compare equal as
    // text.
    static std::string valueText(Vec2 v) {
        std::ostringstream s;
        s.precision(4);
        s << "(" << v.x << "," << v.y << ")";
        return s.str();
    }
    // Scripted input is tied to frame numbers; this is the frame that the next t.frames(1) will
    // run.
    std::uint64_t nextFrame() { return t->time().frameCount + 1; }
    Vec2 knobOffset() const {
        const Vec3 d = knob->transform().position() - background->transform().position();
        return {d.x, d.y};
    }

    testing_support::TestEngine t;
    Input* input = nullptr;
    InputChannelSO* channel = nullptr;
    GameObject* background = nullptr;
    CanvasGroup* group = nullptr;
    GameObject* knob = nullptr;
    std::vector<std::string> raised;
};

TEST_F(JoystickTest, TakesItsKnobAndOpacityOnCreationAndListensForActivation) {
    UIJoystick& j = joystick();
    EXPECT_EQ(j._knobTransform.get(), knob);
    EXPECT_FLOAT_EQ(j._initialOpacity, 0.9f);
    EXPECT_EQ(channel->SetActiveInput.count(), 1u);
    // The joystick has to unsubscribe when it goes, or the channel would keep calling an object
    // that no longer exists. The count is read after a frame has run.
    t->destroy(j.gameObject());
    t.frames(1);
    EXPECT_EQ(channel->SetActiveInput.count(), 0u);
}

TEST_F(JoystickTest, IdleFramesRaiseZeroAndTheDownFrameStillRaisesTheOldValue) {
    joystick();
    t.frames(2);
    EXPECT_EQ(raised, (std::vector<std::string>{"(0,0)", "(0,0)"}));
    raised.clear();

    input->script().press(nextFrame(), {700, 900});
    t.frames(1);
    // The press moves the background under the finger and dims it, but computes nothing yet.
    EXPECT_EQ(raised, (std::vector<std::string>{"down", "(0,0)"}));
    // Canvas and screen have the same size, so pointer pixels and element positions can be
    // compared directly.
    EXPECT_EQ(background->transform().position(), Vec3(700, 900, 0));
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
}

// Press, then hold for `heldFrames` frames before the release frame, with 0.1 s frames (two of
// them add up to exactly 0.2 s in float).
struct TapCase {
    int heldFrames;
    bool tapped;
};

// With 0.1 s frames, holding for 0 or 2 frames gives 0 s or 0.2 s and taps, while 3 frames give
// 0.3 s and do not.
TEST_F(JoystickTest, ReleaseTapsUpToTheThresholdInclusive) {
    t.runner().setStepLength(0.1f);
    UIJoystick& j = joystick();
    for (const TapCase c : {TapCase{0, true}, TapCase{2, true}, TapCase{3, false}}) {
        SCOPED_TRACE("held frames " + std::to_string(c.heldFrames));
        const std::uint64_t down = nextFrame();
        input->script().press(down, {540, 400});
        input->script().release(down + static_cast<std::uint64_t>(c.heldFrames) + 1, {540, 400});
        // Runs the press and the held frames but stops before the release, because the release
        // sets the touch time back to 0. The press frame itself adds no time.
        t.frames(c.heldFrames + 1);
        EXPECT_FLOAT_EQ(j._touchTime, 0.1f * static_cast<float>(c.heldFrames));
        raised.clear();
        t.frames(1);
        const bool tapped = std::find(raised.begin(), raised.end(), "tap") != raised.end();
        EXPECT_EQ(tapped, c.tapped);
        EXPECT_EQ(j._touchTime, 0.0f);
        t.frames(1);
    }
}

struct AxisCase {
    bool horizontal;
    bool vertical;
    std::vector<std::string> releaseFrame; // everything raised in the frame of the release
    std::size_t idleRaises;                // raised over two idle frames afterwards
};

TEST_F(JoystickTest, ReleaseResetsWithAZeroAndTheFrameRaisesAnotherUnlessBothAxesAreOff) {
    // One enabled axis is enough to raise a value every frame. With both off, the only zero comes
    // from the reset on release, and idle frames stay silent.
    const AxisCase cases[] = {
        {true, true, {"up", "tap", "(0,0)", "(0,0)"}, 2},
        {true, false, {"up", "tap", "(0,0)", "(0,0)"}, 2},
        {false, false, {"up", "tap", "(0,0)"}, 0},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(std::string("axes ") + (c.horizontal ? "h" : "-") + (c.vertical ? "v" : "-"));
        UIJoystick& j = joystick(0.2f, c.horizontal, c.vertical);
        const std::uint64_t down = nextFrame();
        input->script().press(down, {540, 400});
        // The finger travels 160 by 100 px and the release still taps, since a tap depends on the
        // time held and not on the distance.
        input->script().move(down + 1, {700, 500});
        input->script().release(down + 2, {700, 500});
        t.frames(2);
        raised.clear();
        t.frames(1);
        EXPECT_EQ(raised, c.releaseFrame);
        EXPECT_EQ(j._joystickValue, Vec2(0));
        EXPECT_EQ(knob->transform().position(), background->transform().position());
        EXPECT_FLOAT_EQ(group->alpha, 0.9f);
        raised.clear();
        t.frames(2);
        EXPECT_EQ(raised.size(), c.idleRaises);
        // The old joystick must be gone before the next case, or two of them would raise on the
        // same channel. Clearing afterwards drops what this last frame may have raised.
        t->destroy(j.gameObject());
        t.frames(1);
        raised.clear();
    }
}

struct DragCase {
    const char* name;
    float maxRange;
    bool horizontal;
    bool vertical;
    Vec2 offset; // finger offset from where the press began, pixels
    Vec2 value;  // expected deflection
    Vec2 knobAt; // expected knob offset from the background, pixels
};

TEST_F(JoystickTest, HeldFingerGivesTheDeflectionAndPlacesTheKnobWithinItsCircle) {
    const float r = 0.2f * kWidth; // 216 px
    // A finger beyond the range on both axes is held to the circle, not to a square: each part is
    // 216 / sqrt(2), about 152.7 px.
    const float d = r / std::sqrt(2.0f);
    // A disabled axis is dropped before the length is limited. With (300, 108) and horizontal off,
    // y stays 108 / 216 = 0.5; limiting first would shrink it to about 0.34. A range of 0 gives no
    // deflection instead of a division by zero.
    const DragCase cases[] = {
        {"30% right saturates", 0.2f, true, true, {0.3f * kWidth, 0}, {1, 0}, {r, 0}},
        {"saturated diagonal",
         0.2f,
         true,
         true,
         {0.3f * kWidth, 0.3f * kWidth},
         {0.70710678f, 0.70710678f},
         {d, d}},
        {"inside the range", 0.2f, true, true, {0.1f * kWidth, -0.05f * kWidth}, {0.5f, -0.25f}, {108, -54}},
        {"left beyond the range", 0.2f, true, true, {-400, 0}, {-1, 0}, {-r, 0}},
        {"no range", 0.0f, true, true, {300, 200}, {0, 0}, {0, 0}},
        {"horizontal axis off", 0.2f, false, true, {300, 0.1f * kWidth}, {0, 0.5f}, {0, 108}},
        {"vertical axis off", 0.2f, true, false, {-0.05f * kWidth, 500}, {-0.25f, 0}, {-54, 0}},
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        UIJoystick& j = joystick(c.maxRange, c.horizontal, c.vertical);
        const Vec2 start{540, 700};
        const std::uint64_t down = nextFrame();
        input->script().press(down, start);
        input->script().move(down + 1, start + c.offset);
        t.frames(2);
        EXPECT_NEAR(j._joystickValue.x, c.value.x, 1e-5f);
        EXPECT_NEAR(j._joystickValue.y, c.value.y, 1e-5f);
        EXPECT_LE(glm::length(j._joystickValue), 1.0f + 1e-6f);
        // The move frame raises the value it has just computed, unlike the press frame, which
        // still raises the old one.
        EXPECT_EQ(raised.back(), valueText(j._joystickValue));
        EXPECT_NEAR(knobOffset().x, c.knobAt.x, 1e-3f);
        EXPECT_NEAR(knobOffset().y, c.knobAt.y, 1e-3f);
        input->script().release(down + 2, start + c.offset);
        t.frames(1);
        t->destroy(j.gameObject());
        t.frames(1);
        raised.clear();
    }
}

// In this mode the centre moves with the finger, so the value tells how far the finger went in one
// frame: (408 - 300) / 216 = 0.5.
TEST_F(JoystickTest, DynamicCentreMeasuresTheMovementSinceThePreviousFrame) {
    UIJoystick& j = joystick(0.2f, true, true, true);
    const std::uint64_t down = nextFrame();
    input->script().press(down, {300, 300});
    input->script().move(down + 1, {408, 300}); // 0.1 of the width
    t.frames(2);
    EXPECT_NEAR(j._joystickValue.x, 0.5f, 1e-6f);
    // The background followed the finger and the knob sits that far beyond it.
    EXPECT_EQ(background->transform().position(), Vec3(408, 300, 0));
    EXPECT_NEAR(knobOffset().x, 108, 1e-3f);
    // The finger is still down but has not moved since the last frame, so the value falls to 0.
    // With a fixed centre it would stay at 0.5.
    t.frames(1);
    EXPECT_EQ(j._joystickValue, Vec2(0));
}

TEST_F(JoystickTest, HiddenThroughTheChannelItFreezesMidPressWithoutARelease) {
    UIJoystick& j = joystick();
    const std::uint64_t down = nextFrame();
    input->script().press(down, {540, 400});
    input->script().move(down + 1, {640, 400});
    t.frames(2);
    // This deactivates the joystick's object, so the release scripted for the next frame passes
    // without being handled.
    channel->OnSetActiveInput(false);
    EXPECT_FALSE(j.gameObject().activeSelf());
    input->script().release(down + 2, {640, 400});
    raised.clear();
    t.frames(3);
    EXPECT_TRUE(raised.empty());
    // The deflection of 100 / 216, about 0.46, stays as it was, and the opacity below stays
    // dimmed, because both are put back by the release.
    EXPECT_GT(j._joystickValue.x, 0.0f); // not reset
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);

    channel->OnSetActiveInput(true);
    t.frames(1);
    // On return the kept value is raised once, with no late "up" for the finger that was lifted
    // meanwhile.
    EXPECT_EQ(raised, (std::vector<std::string>{valueText(j._joystickValue)}));
}

TEST_F(JoystickTest, MissingBackgroundSkipsTheStep) {
    UIJoystick& j = joystick();
    // Cleared after the joystick has woken, so its creation ran normally. From then on the step
    // ends before raising anything: no press, no tap, not even the zero of an idle frame.
    j._background = nullptr;
    input->script().tap(nextFrame(), {540, 400});
    t.frames(3);
    EXPECT_TRUE(raised.empty());
}

} // namespace
