#include "support/TestEngine.hpp"

#include "platform/app/GameWindow.hpp"
#include "platform/core/Engine.hpp"
#include "platform/render/DrawList2D.hpp"
#include "platform/render/RenderModule.hpp"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace platform;
namespace fs = std::filesystem;

// Mesa's software GL leaves a few hundred bytes behind at exit, allocated from a driver it has
// unloaded by then, so leak reports cannot be told apart by library; this GL-only program does
// without the exit-time leak check (address errors are still caught).
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

class TestOverlay final : public Subsystem, public OverlaySource {
public:
    const DrawList2D& overlay() const override { return list; }
    DrawList2D list;
};

struct Rgb {
    int r, g, b;
};

// Back-buffer pixel, origin bottom-left like the overlay's coordinates.
Rgb pixel(int x, int y) {
    unsigned char p[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

DrawItem2D item(DrawItem2D::Kind kind, Vec2 mn, Vec2 mx, Color c) {
    DrawItem2D i;
    i.kind = kind;
    i.min = mn;
    i.max = mx;
    i.color = c;
    return i;
}

} // namespace

TEST(Overlay, ShapesImagesAndTextLandInPixelsFromTheBottomLeftBlendedInOrder) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GameWindow window;
    std::string error;
    ASSERT_TRUE(window.open("overlay", 400, 300, error)) << error;

    // Assets of its own: the fixture picture, and the project's font.
    const std::string assets = testing_support::freshTempDir("overlay");
    fs::create_directories(assets + "/fonts");
    fs::copy_file(testing_support::fixturesDir() + "/render/textures/dot.png", assets + "/dot.png");
    fs::create_symlink(testing_support::projectAssetsDir() + "/fonts/DejaVuSans-Bold.ttf",
                       assets + "/fonts/DejaVuSans-Bold.ttf");
    EngineConfig config;
    config.assetsDir = assets;
    Engine e(config);
    window.describe(e.screen());
    ASSERT_EQ(e.screen().width, 400);
    auto& ui = e.addSubsystem<TestOverlay>();
    installRender(e, RenderBackend::OpenGL);

    const Color red{1, 0, 0, 1}, half{0, 0, 1, 0.5f};
    ui.list.add(item(DrawItem2D::Kind::Rect, {10, 10}, {110, 60}, red));
    ui.list.add(item(DrawItem2D::Kind::Rect, {60, 30}, {160, 80}, half)); // over the red one's right half
    ui.list.add(item(DrawItem2D::Kind::Circle, {200, 10}, {280, 90}, {0, 1, 0, 1}));
    DrawItem2D rounded = item(DrawItem2D::Kind::RoundedRect, {300, 10}, {390, 90}, {1, 1, 0, 1});
    rounded.cornerRadius = 30;
    ui.list.add(rounded);
    DrawItem2D image = item(DrawItem2D::Kind::Image, {10, 200}, {60, 250}, {0, 1, 1, 1});
    image.image = "dot.png";
    ui.list.add(image);
    DrawItem2D text = item(DrawItem2D::Kind::Text, {100, 150}, {400, 300}, Color::white());
    text.text = "MMMM";
    text.fontSize = 60;
    text.align = DrawItem2D::Align::Left;
    text.valign = DrawItem2D::VAlign::Top;
    ui.list.add(text);
    e.runFrame(1.0f / 60);

    const Rgb redOnly = pixel(30, 20), blended = pixel(90, 40), blueOnly = pixel(140, 70);
    EXPECT_GT(redOnly.r, 240);
    EXPECT_LT(redOnly.b, 10);
    EXPECT_NEAR(blended.r, 128, 12) << "half-transparent blue over red mixes";
    EXPECT_NEAR(blended.b, 128, 12);
    EXPECT_NEAR(blueOnly.b, 128, 12) << "over the black of a frame without a camera";
    EXPECT_LT(pixel(30, 100).r + pixel(30, 100).g + pixel(30, 100).b, 10) << "above the rect is clear";

    EXPECT_GT(pixel(240, 50).g, 240) << "circle centre";
    EXPECT_LT(pixel(202, 12).g, 10) << "the circle's box corner is outside it";
    EXPECT_GT(pixel(345, 50).r, 240) << "rounded rect centre";
    EXPECT_LT(pixel(302, 12).r, 10) << "its corner is cut";
    EXPECT_GT(pixel(302, 50).r, 240) << "its straight side is not";

    const Rgb tinted = pixel(35, 225);
    EXPECT_LT(tinted.r, 10);
    EXPECT_GT(tinted.g, 240);
    EXPECT_GT(tinted.b, 240);

    // Text hangs from the top left of its box; the first letter's strokes are lit, far right is not.
    int lit = 0;
    for (int x = 100; x < 160; ++x)
        for (int y = 250; y < 300; y += 2)
            lit += pixel(x, y).r > 200;
    EXPECT_GT(lit, 40);
    EXPECT_LT(pixel(395, 295).r, 10);
    EXPECT_LT(pixel(120, 160).r, 10) << "nothing below the line of text";
}
