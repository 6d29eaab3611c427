/*
 * Checks UI layout from outside: each test builds a small tree through the fixture, steps whole
 * frames, then compares scale factors, node positions, rectangles and draw items with pixels
 * worked out by hand. Elements are described in canvas units and checked in pixels, and the canvas
 * scale factor links the two. A changed screen size or a direct transform write is checked after a
 * frame has run, while setAnchoredPosition is checked at once. The last test makes its changes
 * from a component during the frame itself.
 */
#include "UiFixture.hpp"

using namespace platform;
using ui_testing::UiTest;

namespace {

struct ScreenCase {
    int width, height;
    float match;
    float scale; // pixels per canvas unit the canvas should use
};

TEST_F(UiTest, CanvasScaledToOtherScreensKeepsAnchoredElementsWhereTheirAnchorsSay) {
    GameObject& c = canvas();
    Canvas& cv = *c.getComponent<Canvas>();
    // Anchor and pivot are both the top right corner, so the position is that corner's offset from
    // the screen's. At scale 1 on 1080x1920 it lands on (1060, 1890), and the size puts the
    // opposite corner at (860, 1790).
    GameObject& topRight = element("Top right", c, Vec2(1), Vec2(1), Vec2(-20, -30), Vec2(200, 100), Vec2(1));
    GameObject& bottomLeft = element("Bottom left", c, Vec2(0), Vec2(0), Vec2(10, 10), Vec2(80, 80), Vec2(0));
    // The anchors span the full width, so the x size is added to that width: -40 with a centred
    // pivot leaves 20 units free at either end. In y the anchors meet, so 150 is the plain height.
    GameObject& bar =
        element("Bottom bar", c, Vec2(0), Vec2(1, 0), Vec2(0, 0), Vec2(-40, 150), Vec2(0.5f, 0));
    GameObject& badge = box("Badge", topRight, Vec2(0), Vec2(40, 40)); // centred in its parent
    GameObject& middle = box("Middle", c, Vec2(0, 100), Vec2(300, 300));

    // The scales fit a 1080x1920 reference: match 0 takes the width ratio, 1 the height ratio
    // (2400 / 1920 = 1.25), and 0.5 their geometric mean, so 2160x1920 gives sqrt(2 * 1).
    const std::vector<ScreenCase> cases = {
        {1080, 1920, 0, 1},
        {540, 960, 0, 0.5f},
        {1080, 2400, 0, 1},
        {1080, 2400, 1, 1.25f},
        {2160, 1920, 0.5f, std::sqrt(2.0f)},
    };
    for (const ScreenCase& k : cases) {
        t->screen().width = k.width;
        t->screen().height = k.height;
        cv.matchWidthOrHeight = k.match;
        t.frames(1);
        const float W = static_cast<float>(k.width), H = static_cast<float>(k.height), s = k.scale;
        const std::string label =
            std::to_string(k.width) + "x" + std::to_string(k.height) + " match " + std::to_string(k.match);
        // Stops the test here on a mismatch, because the expected pixels below are built from this
        // scale.
        ASSERT_NEAR(cv.scaleFactor(), s, 1e-5f) << label;

        auto near = [&](Vec2 got, Vec2 want, const char* what) {
            EXPECT_NEAR(got.x, want.x, 1e-3f) << label << " " << what;
            EXPECT_NEAR(got.y, want.y, 1e-3f) << label << " " << what;
        };
        const UiRect tr = topRight.getComponent<RectTransform>()->screenRect();
        near(tr.max, {W - 20 * s, H - 30 * s}, "top right corner");
        near(tr.min, {W - 220 * s, H - 130 * s}, "top right lower corner");
        near(Vec2(topRight.transform().position()), tr.max, "a node's position is its pivot's pixel");
        near(bottomLeft.getComponent<RectTransform>()->screenRect().min, {10 * s, 10 * s}, "bottom left");
        const UiRect b = bar.getComponent<RectTransform>()->screenRect();
        near(b.min, {20 * s, 0}, "stretched bar");
        near(b.max, {W - 20 * s, 150 * s}, "stretched bar");
        near(Vec2(badge.transform().position()), tr.center(), "child centred in its parent");
        near(Vec2(middle.transform().position()), {W / 2, H / 2 + 100 * s}, "centre anchored");
    }
}

// Pixel writes must be turned back into canvas units, or the next layout would move the nodes away
// again.
TEST_F(UiTest, DirectPositionWritesStickAndBecomeTheAnchoredPosition) {
    GameObject& c = canvas();
    GameObject& background = element("Background", c, Vec2(0), Vec2(0), Vec2(200, 200), Vec2(300, 300));
    GameObject& knob = box("Knob", background, Vec2(0), Vec2(100, 100));
    RectTransform& rt = *background.getComponent<RectTransform>();
    t.frames(1);

    // What a joystick does: put the node under the pointer, in pixels.
    background.transform().setPosition(Vec3(700, 500, 0));
    // The parent is written first, since this write must be measured from the parent's new place:
    // (760, 540) less (700, 500) gives the anchored position (60, 40).
    knob.transform().setPosition(Vec3(760, 540, 0));
    t.frames(2);
    EXPECT_EQ(Vec2(background.transform().position()), Vec2(700, 500)) << "layout does not undo the write";
    EXPECT_EQ(Vec2(knob.transform().position()), Vec2(760, 540));
    EXPECT_EQ(rt.anchoredPosition(), Vec2(700, 500));
    EXPECT_EQ(knob.getComponent<RectTransform>()->anchoredPosition(), Vec2(60, 40));

    // Anchored at the lower-left corner: on a half-size screen it keeps its place in canvas units.
    t->screen().width = 540;
    t->screen().height = 960;
    t.frames(1);
    EXPECT_EQ(Vec2(background.transform().position()), Vec2(350, 250));
    EXPECT_EQ(Vec2(knob.transform().position()), Vec2(380, 270));

    // No frame is run before the next two checks, so the setter itself has to place the element
    // and its children: 100 units at scale 0.5 is 50 pixels.
    rt.setAnchoredPosition(Vec2(100, 100));
    EXPECT_EQ(Vec2(background.transform().position()), Vec2(50, 50)) << "a setter lays out at once";
    EXPECT_EQ(Vec2(knob.transform().position()), Vec2(80, 70)) << "children follow at once";

    // Re-parenting with the world placement kept keeps the element where it is on the screen.
    GameObject& other = element("Other", c, Vec2(1), Vec2(1), Vec2(-100, -100), Vec2(50, 50));
    knob.transform().setParent(&other.transform(), true);
    t.frames(1);
    EXPECT_EQ(Vec2(knob.transform().position()), Vec2(80, 70));
    t->screen().width = 1080;
    t->screen().height = 1920;
    t.frames(1);
    // Its new parent's pivot moved from (490, 910) to (980, 1820); the knob keeps its offset of
    // (-820, -1680) canvas units from it.
    EXPECT_EQ(Vec2(knob.transform().position()), Vec2(160, 140)) << "and then follows its new parent";
}

// Items are expected parent before child and siblings in creation order, one canvas after the
// other by sortOrder: panel, inner box, bar, circle, text. The inactive box adds no item, which is
// why five are expected.
TEST_F(UiTest, DrawListFollowsDrawOrderGroupOpacityAndFill) {
    GameObject& back = canvas("Back", 0);
    GameObject& front = canvas("Front", 2);
    box("On top", front, Vec2(0), Vec2(10, 10)).getComponent<Image>()->shape = ImageShape::Circle;
    // The reference is still used after a RectTransform is added to the same object, so adding a
    // component must not move those already there.
    Text& label = t->createObject("Label", &front.transform()).addComponent<Text>();
    label.gameObject().addComponent<RectTransform>().setSizeDelta(Vec2(200, 50));
    label.text = "12";
    label.alignment = TextAnchor::UpperRight;
    GameObject& panel = box("Panel", back, Vec2(0), Vec2(400, 200));
    Image& panelImage = *panel.getComponent<Image>();
    panelImage.shape = ImageShape::RoundedRect;
    panelImage.cornerRadius = 500; // more than the panel allows
    CanvasGroup& group = panel.addComponent<CanvasGroup>();
    group.alpha = 0.5f;
    // The panel's 0.5 times this 0.5 gives the alpha of 0.25 expected for the second item.
    box("Inner", panel, Vec2(0), Vec2(100, 100)).addComponent<CanvasGroup>().alpha = 0.5f;
    Image& bar = *box("Bar", panel, Vec2(0), Vec2(400, 20)).getComponent<Image>();
    bar.fillAmount = 0.25f;
    box("Hidden", panel, Vec2(0), Vec2(10, 10)).setActive(false);

    using Kind = DrawItem2D::Kind;
    t.frames(1);
    auto items = ui->overlay().items();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].kind, Kind::RoundedRect) << "the lower canvas first, though made first or not";
    EXPECT_EQ(items[0].cornerRadius, 100) << "a corner radius is at most half the shorter side";
    EXPECT_EQ(items[0].color.a, 0.5f);
    EXPECT_EQ(items[1].color.a, 0.25f) << "groups inside groups multiply";
    // The whole bar is centred at (540, 960) and covers x 340 to 740. A fill of 0.25 keeps the
    // first 100 pixels and cuts the texture range by the same share, so the image is cropped and
    // not squeezed.
    EXPECT_EQ(items[2].min, Vec2(340, 950)) << "a quarter filled from the left";
    EXPECT_EQ(items[2].max, Vec2(440, 970));
    EXPECT_EQ(items[2].uvMax, Vec2(0.25f, 1));
    EXPECT_EQ(items[2].color.a, 0.5f);
    EXPECT_EQ(items[3].kind, Kind::Circle);
    EXPECT_EQ(items[4].kind, Kind::Text);
    EXPECT_EQ(items[4].text, "12");
    EXPECT_EQ(items[4].font, "fonts/DejaVuSans-Bold.ttf");
    EXPECT_EQ(items[4].align, DrawItem2D::Align::Right);
    EXPECT_EQ(items[4].valign, DrawItem2D::VAlign::Top);
    EXPECT_EQ(items[4].fontSize, 36);

    // At half scale the bar covers y 475 to 485. Filling half of it from the end keeps 480 to 485,
    // with texture coordinates starting at 0.5 in y.
    bar.fillMethod = FillMethod::Vertical;
    bar.fillOrigin = FillOrigin::End;
    bar.fillAmount = 0.5f;
    t->screen().width = 540;
    t->screen().height = 960;
    t.frames(1);
    items = ui->overlay().items();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[2].min, Vec2(170, 480)) << "the upper half, at half scale";
    EXPECT_EQ(items[2].max, Vec2(370, 485));
    EXPECT_EQ(items[2].uvMin, Vec2(0, 0.5f));
    EXPECT_EQ(items[4].fontSize, 18) << "text scales with the canvas";

    // The group removes the panel, the inner box and the bar together, leaving the front canvas's
    // two items. The circle now takes the place the panel had in the list, so stale values would
    // show up there.
    group.alpha = 0;
    bar.fillAmount = 0;
    t.frames(1);
    items = ui->overlay().items();
    ASSERT_EQ(items.size(), 2u) << "a transparent group hides its subtree";
    EXPECT_EQ(items[0].kind, Kind::Circle);
    EXPECT_EQ(items[0].cornerRadius, 0) << "nothing is left of the rounded panel drawn there last frame";
    EXPECT_EQ(items[1].text, "12");
}

// Changes made by the frame's own code, after input has been handled: the screen turns half as
// tall and a panel is moved by a direct write.
class FrameEdit : public Component {
public:
    GameObject* panel = nullptr;
    void update() override {
        // Only the height changes. The expected sizes below are those of scale 1, so the new
        // positions come from the moved canvas centre and the write alone.
        engine().screen().height = 960;
        panel->transform().setLocalPosition({100, 50, 0});
    }
};

TEST_F(UiTest, WhatTheFrameChangedIsLaidOutBeforeItIsDrawnHiddenElementsIncluded) {
    GameObject& c = canvas();
    GameObject& panel = box("Panel", c, Vec2(0), Vec2(400, 200));
    box("Inner", panel, Vec2(0), Vec2(100, 100));
    // Stretched over the canvas with a centred pivot, so its own origin is the canvas centre. A
    // child at its top right corner therefore has a local position of half the canvas size, (540,
    // 960).
    GameObject& hidden = element("Hidden", c, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
    GameObject& corner = element("Corner", hidden, Vec2(1), Vec2(1), Vec2(0), Vec2(10, 10));
    hidden.setActive(false);
    t.frames(1);
    ASSERT_EQ(corner.transform().localPosition(), Vec3(540, 960, 0));

    // Added only after the first frame, so the starting layout is settled and the edits fall
    // inside the second one.
    c.addComponent<FrameEdit>().panel = &panel;
    t.frames(1);
    const auto items = ui->overlay().items();
    ASSERT_EQ(items.size(), 2u);
    // The canvas centre is now (540, 480). The write moves the panel's centre to (640, 530), and
    // half of 400x200 on each side gives 440 to 840 and 430 to 630.
    EXPECT_EQ(items[0].min, Vec2(440, 430)) << "the panel where the write put it, on the new screen";
    EXPECT_EQ(items[0].max, Vec2(840, 630));
    EXPECT_EQ(items[1].min, Vec2(590, 480)) << "its child placed from the panel's new place";
    EXPECT_EQ(items[1].max, Vec2(690, 580));
    EXPECT_EQ(panel.getComponent<RectTransform>()->anchoredPosition(), Vec2(100, 50));
    EXPECT_EQ(corner.transform().localPosition(), Vec3(540, 480, 0))
        << "a hidden element follows its stretched parent to the new canvas size";
}

} // namespace
