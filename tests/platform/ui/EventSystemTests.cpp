/*
 * Drives the UI event system with scripted touches and mouse input on small canvases built in
 * code. A test schedules input for coming frames, steps the engine, and then reads what the
 * raycasts, buttons and pointer handlers made of it. Input must be scheduled before the frames
 * that consume it are stepped. Later tests look at the colour a button hands to the overlay and at
 * buttons bound to operations in scene files.
 */
#include "UiFixture.hpp"

using namespace platform;
using ui_testing::ClickCounter;
using ui_testing::PointerLog;
using ui_testing::UiTest;
using V = std::vector<std::string>;

namespace {

// The screen point on which a box placed at offset (0, 0) is centred. Adding a box's offset to it
// aims at that box.
const Vec2 kCentre{540, 960};

// The hit list runs from front to back: a higher canvas sort order first, then later siblings
// before earlier ones, and children before their parents. The boxes that overlap the centre but
// are missing from the list each show one way of being skipped.
TEST_F(UiTest, RaycastListsEveryElementUnderAPointTopFirst) {
    // A canvas made first but sorted above the other one.
    GameObject& top = canvas("Top", 5);
    box("Overlay", top, Vec2(0), Vec2(50, 50));
    GameObject& main = canvas("Main", 0);
    GameObject& background = element("Background", main, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
    GameObject& panel = box("Panel", background, Vec2(0), Vec2(600, 600));
    box("Icon", panel, Vec2(0), Vec2(100, 100));
    box("Label", panel, Vec2(0), Vec2(300, 80)).getComponent<Image>()->raycastTarget = false;
    box("Hidden", panel, Vec2(0), Vec2(100, 100)).setActive(false);
    box("Switched off", panel, Vec2(0), Vec2(100, 100)).getComponent<Image>()->setEnabled(false);
    GameObject& ghosts = box("Ghosts", background, Vec2(0), Vec2(100, 100));
    // Switching this off on a group hides the group's own image and those below it from the
    // pointer, so neither Ghosts nor Ghost is listed.
    ghosts.addComponent<CanvasGroup>().blocksRaycasts = false;
    box("Ghost", ghosts, Vec2(0), Vec2(100, 100));
    box("Later sibling", background, Vec2(0), Vec2(200, 200));

    EXPECT_EQ(names(events->raycastAll(kCentre)),
              (V{"Overlay", "Later sibling", "Icon", "Panel", "Background"}));
    // 200 to the right is inside the panel, which reaches 300, but beyond the icon's 50 and the
    // later sibling's 100.
    EXPECT_EQ(names(events->raycastAll(kCentre + Vec2(200, 0))), (V{"Panel", "Background"}));
    EXPECT_EQ(names(events->raycastAll(Vec2(5, 5))), (V{"Background"}));

    top.getComponent<Canvas>()->sortOrder = -1;
    EXPECT_EQ(names(events->raycastAll(kCentre)).back(), "Overlay")
        << "sort order decides which canvas is on top";
    // An inactive parent takes its whole subtree out of the raycast, leaving just the other
    // canvas.
    background.setActive(false);
    EXPECT_EQ(names(events->raycastAll(kCentre)), (V{"Overlay"}));
}

// Hits are tracked by finger id, and a query without an id asks about the primary pointer.
TEST_F(UiTest, PointerIsOverAnElementPerFinger) {
    GameObject& c = canvas();
    element("Left half", c, Vec2(0), Vec2(0.5f, 1), Vec2(0), Vec2(0));
    const auto f = nextFrame();
    input->script().hold(f, {100, 500}, 10, 1);
    input->script().hold(f, {900, 500}, 10, 2);
    t.frames(1);
    EXPECT_TRUE(events->isPointerOverGameObject(1));
    EXPECT_FALSE(events->isPointerOverGameObject(2)) << "the other finger is over nothing";
    EXPECT_FALSE(events->isPointerOverGameObject(3)) << "a finger that is not down is over nothing";
    EXPECT_TRUE(events->isPointerOverGameObject()) << "the primary pointer is the first touch";

    // Runs the frames out until both holds have ended, so the mouse is the only pointer in the
    // next part.
    t.frames(10);
    // Two moves from x 900 to 200 pass through 550, just right of the element's edge at 540, and
    // the next one lands inside.
    input->script().drag(nextFrame(), {900, 800}, {200, 800}, 2);
    t.frames(2);
    EXPECT_FALSE(events->isPointerOverGameObject(0)) << "half way, at x 550";
    t.frames(1);
    EXPECT_TRUE(events->isPointerOverGameObject(0)) << "the mouse, as finger 0, moved over the element";
    EXPECT_TRUE(events->isPointerOverGameObject());
}

// One press with its path and the number of clicks it should give button A. Button B must get none
// in any of these cases.
struct ClickCase {
    const char* name;
    Vec2 down;
    std::vector<Vec2> path; // positions while held; the last is where it comes up
    int expectedClicks;
};

TEST_F(UiTest, ClickNeedsDownAndUpOnTheSameButton) {
    GameObject& c = canvas();
    ClickCounter& a = t->createObject("A counter").addComponent<ClickCounter>();
    ClickCounter& b = t->createObject("B counter").addComponent<ClickCounter>();
    button("A", c, Vec2(-300, 0), Vec2(200, 200), a);
    Button& buttonB = button("B", c, Vec2(300, 0), Vec2(200, 200), b);
    // A child lying over button B. It has no click handler, so a tap on it has to be passed up to
    // the button.
    Text& label = t->createObject("Label", &buttonB.transform()).addComponent<Text>();
    label.gameObject().addComponent<RectTransform>().setSizeDelta(Vec2(150, 50));
    label.text = "B";

    const Vec2 onA = kCentre + Vec2(-300, 0), onB = kCentre + Vec2(300, 0), offBoth = kCentre + Vec2(0, 500);
    const std::vector<ClickCase> cases = {
        {"tap on A", onA, {onA}, 1},
        {"down on A, up on B", onA, {onB}, 0},
        {"down on A, off and back, up on A", onA, {offBoth, onA}, 1},
        {"down on A, up off it", onA, {offBoth}, 0},
        {"down on nothing, up on A", offBoth, {onA}, 0},
    };
    for (const ClickCase& k : cases) {
        a.clicks = b.clicks = 0;
        // All steps of a case are scheduled from one start frame. For the path off and back, the
        // press is at f, the moves at f + 1 and f + 2, and the release at f + 3, so size + 3 = 5
        // frames cover it.
        const auto f = nextFrame();
        input->script().press(f, k.down);
        for (std::size_t i = 0; i < k.path.size(); ++i)
            input->script().move(f + 1 + i, k.path[i]);
        input->script().release(f + 1 + k.path.size(), k.path.back());
        t.frames(static_cast<int>(k.path.size()) + 3);
        EXPECT_EQ(a.clicks, k.expectedClicks) << k.name;
        EXPECT_EQ(b.clicks, 0) << k.name;
    }

    input->script().tap(nextFrame(), onB + Vec2(0, 10));
    t.frames(3);
    EXPECT_EQ(b.clicks, 1) << "a tap on the button's label clicks the button";

    // No frame runs between these calls, so nextFrame() stays the same and the offsets put the
    // events in order: finger 0 is pressed and cancelled, then finger 4.
    input->script().press(nextFrame(), onB);
    input->script().cancel(nextFrame() + 1, 0);
    input->script().press(nextFrame() + 3, onB, 4);
    input->script().cancel(nextFrame() + 4, 4);
    t.frames(6);
    // The count is still the one from the tap above, as it was not reset.
    EXPECT_EQ(b.clicks, 1) << "a cancelled touch does not click";
}

// A click can be stopped by the button's own flag, by disabling the component, or by a group above
// it. Each is switched off in turn after a tap that works, so a zero is due to that switch alone.
TEST_F(UiTest, ButtonThatIsNotInteractableDoesNotClick) {
    GameObject& c = canvas();
    ClickCounter& counter = t->createObject("Counter").addComponent<ClickCounter>();
    Button& b = button("Button", c, Vec2(0), Vec2(200, 200), counter);
    GameObject& grouped = box("Grouped", c, Vec2(0, 400), Vec2(200, 200));
    CanvasGroup& group = grouped.addComponent<CanvasGroup>();
    Button& inGroup = button("In group", grouped, Vec2(0), Vec2(200, 200), counter);

    // Clears the counter first, so the result is the clicks of this tap alone even though both
    // buttons share the counter.
    auto tap = [&](Vec2 p) {
        counter.clicks = 0;
        input->script().tap(nextFrame(), p);
        t.frames(3);
        return counter.clicks;
    };
    EXPECT_EQ(tap(kCentre), 1);
    b.interactable = false;
    EXPECT_EQ(tap(kCentre), 0) << "interactable off";
    EXPECT_FALSE(b.isPressed()) << "a button that cannot be clicked is not pressed either";
    b.interactable = true;
    b.setEnabled(false);
    EXPECT_EQ(tap(kCentre), 0) << "component disabled";
    b.setEnabled(true);

    EXPECT_EQ(tap(kCentre + Vec2(0, 400)), 1);
    group.interactable = false;
    EXPECT_EQ(tap(kCentre + Vec2(0, 400)), 0) << "a group above forbids it";
    EXPECT_FALSE(inGroup.isInteractable());
    // interactable and blocksRaycasts are separate settings on a group: only the second removes
    // elements from the hit list.
    EXPECT_EQ(names(events->raycastAll(kCentre + Vec2(0, 400))), (V{"In group", "Grouped"}))
        << "a group that forbids clicks still blocks the pointer";
}

// A down goes to the hit element or, if that has no handler, to the nearest parent with one. That
// target is remembered per finger until the up, which it receives wherever the finger is by then.
TEST_F(UiTest, PointerDownAndUpReachTheElementThatTookTheDown) {
    GameObject& c = canvas();
    GameObject& pad = box("Pad", c, Vec2(0), Vec2(300, 300));
    PointerLog& log = pad.addComponent<PointerLog>();
    PointerLog& second = pad.addComponent<PointerLog>();
    second.setEnabled(false);
    GameObject& child = box("Child image", pad, Vec2(0), Vec2(100, 100));

    const auto f = nextFrame();
    // Finger 2 ends 400 to the right of the centre, well outside the pad, which reaches only 150.
    input->script().drag(f, kCentre, kCentre + Vec2(400, 0), 3, 2);
    t.frames(1);
    EXPECT_EQ(log.events, (V{"down2"})) << "the child image has no handler: its parent takes the down";
    EXPECT_EQ(events->pressTarget(2), &pad);
    t.frames(5);
    EXPECT_EQ(log.events, (V{"down2", "up2"})) << "the up goes where the down went, though the finger left";
    EXPECT_EQ(second.events, log.events) << "a disabled component still gets pointer notifications";
    EXPECT_EQ(events->pressTarget(2), nullptr);

    log.events.clear();
    input->script().tap(nextFrame(), kCentre);
    t.frames(3);
    // The number in each entry is the finger id. A tap released on the same element adds a click
    // after the up, while the drag above gave none.
    EXPECT_EQ(log.events, (V{"down0", "up0", "click0"}));
    (void)child;
}

// The tint is multiplied into the colour that is drawn, channel by channel: (0, 1, 0, 1) times
// (0.5, 0.5, 0.5, 1) gives (0, 0.5, 0, 1).
TEST_F(UiTest, ButtonTintsItsImageByState) {
    GameObject& c = canvas();
    ClickCounter& counter = t->createObject("Counter").addComponent<ClickCounter>();
    Button& b = button("Button", c, Vec2(0), Vec2(200, 200), counter);
    Image& image = *b.getComponent<Image>();
    image.color = Color(0, 1, 0, 1);
    b.pressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    // Reads the first item in the overlay's draw list, which is the button's image here, and falls
    // back to a clear colour when nothing was drawn.
    auto drawn = [&] {
        const auto& items = ui->overlay().items();
        return items.empty() ? Color::clear() : items.front().color;
    };
    t.frames(1);
    EXPECT_EQ(drawn(), Color(0, 1, 0, 1));
    input->script().hold(nextFrame(), kCentre, 3);
    t.frames(1);
    EXPECT_TRUE(b.isPressed());
    EXPECT_EQ(drawn(), Color(0, 0.5f, 0, 1)) << "pressed colour times the image's own";
    t.frames(3);
    EXPECT_FALSE(b.isPressed());
    b.interactable = false;
    t.frames(1);
    // The image's green and alpha are both 1, so the 0.78 and 0.5 seen here come straight from the
    // button's tint for the disabled state.
    EXPECT_EQ(drawn(), Color(0, 0.78f, 0, 0.5f));
}

// Adds the fixtures directory, against which the scene paths below are resolved.
class UiSceneTest : public UiTest {
protected:
    UiSceneTest() : UiTest(testing_support::fixturesDir()) {}
};

TEST_F(UiSceneTest, SceneBindsAButtonToAnOperationByName) {
    std::vector<LoadError> errors;
    ASSERT_TRUE(SceneLoader::loadScene(t.engine(), "ui/button_scene.json", errors))
        << (errors.empty() ? "" : errors.front().text());
    ClickCounter* counter = t->findObjectOfType<ClickCounter>();
    ASSERT_NE(counter, nullptr);
    GameObject* button = t->find("Start");
    ASSERT_NE(button, nullptr);
    const UiRect r = button->getComponent<RectTransform>()->screenRect();
    EXPECT_EQ(r.min, Vec2(390, 100));
    EXPECT_EQ(r.max, Vec2(690, 250));
    // The rectangle spans 390 to 690 by 100 to 250, so the tap lands at (540, 175).
    input->script().tap(nextFrame(), r.center());
    t.frames(3);
    EXPECT_EQ(counter->clicks, 1);

    // A binding to an operation that does not exist is reported as a load error that names it, so
    // a typing mistake in a scene file can be found without clicking the button.
    const std::vector<LoadError> bad = SceneLoader::checkScene(t.engine(), "ui/bad_binding.json");
    ASSERT_FALSE(bad.empty());
    EXPECT_NE(bad.front().text().find("no operation \"Launch\""), std::string::npos) << bad.front().text();
}

} // namespace
