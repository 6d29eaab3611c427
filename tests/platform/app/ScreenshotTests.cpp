/*
 * Runs the built program as a child process, has it save a frame, and checks that picture's size,
 * variety of colours and block colours. The expected block positions come from loading the same
 * scene a second time in a headless engine inside the test and projecting points through its main
 * camera. The two sides share only the scene file and the picture's size, so a block drawn in the
 * wrong place shows up as a wrong colour.
 */
#include "support/ChildProgram.hpp"
#include "support/Picture.hpp"
#include "support/TestEngine.hpp"

#include "platform/core/SceneLoader.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/RenderModule.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

using namespace platform;

namespace {

using testing_support::Picture;
using testing_support::Rgb;

// Where the middle of a block's camera-facing side lands on a screen of the picture's size, found
// with the same scene and camera maths, headless.
Vec3 screenPointOf(const std::string& object, int width, int height) {
    testing_support::TestEngine t;
    installRender(t.engine());
    // The projection depends on the screen's size, so it is set to the picture's before the point
    // is computed; otherwise the result would not be in the picture's pixels.
    t->screen().width = width;
    t->screen().height = height;
    std::vector<LoadError> errors;
    // Non-fatal checks are used here because a fatal googletest assertion needs a function that
    // returns void.
    EXPECT_TRUE(SceneLoader::loadScene(t.engine(), "samples/render_sample.json", errors));
    GameObject* o = t->find(object);
    Camera* cam = Camera::main(t.engine());
    if (!o || !cam) {
        ADD_FAILURE() << "the sample scene lost " << object << " or its main camera";
        return {};
    }
    return cam->worldToScreenPoint(o->transform().transformPoint({0, 0, -0.45f}));
}

} // namespace

TEST(Screenshot, TheWindowedProgramDrawsTheSampleSceneWithTheBlocksWhereTheyStand) {
    const std::string program = std::string(STACKRUN_BINARY_DIR) + "/apps/crowdkit";
    ASSERT_TRUE(std::filesystem::exists(program)) << "build the crowdkit program first: " << program;
    const std::string shot = testing_support::freshTempDir("screenshot") + "/frame3.png";
    // The offscreen driver gives a software GL context through EGL, no X server needed. Its few
    // hundred bytes left at exit are not the program's (see tests/platform/render/gl).
    const std::string command =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + testing_support::leakCheckEnvironment() + "'" +
        program + "' --scene samples/render_sample.json --frames 5 --screenshot-at 3='" + shot + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    Picture pic(shot);
    ASSERT_TRUE(pic.loaded()) << IMG_GetError();
    EXPECT_EQ(pic.width(), 540);
    EXPECT_EQ(pic.height(), 960);

    // Not blank: many colours across the picture.
    std::set<int> colours;
    for (int row = 0; row < pic.height(); row += 8)
        for (int x = 0; x < pic.width(); x += 8) {
            const Rgb c = pic.at(x, row);
            // Each channel is cut to 32 steps and packed into 15 bits, so tiny shading differences
            // do not count as new colours: (255, 128, 0) becomes 31, 16, 0 and is stored as 32256.
            colours.insert((c.r / 8) << 10 | (c.g / 8) << 5 | (c.b / 8));
        }
    EXPECT_GT(colours.size(), 60u);

    struct Expect {
        const char* object;
        bool (*looks)(const Rgb&);
        const char* colour;
    };
    // The tests compare channels with each other instead of with exact values, which leaves room
    // for lighting. For yellow, (200, 170, 60) passes because 60 is below 170 - 60.
    const Expect blocks[] = {
        {"Blue Block", [](const Rgb& c) { return c.b > 120 && c.b > c.r + 60 && c.b > c.g + 25; }, "blue"},
        {"Red Block", [](const Rgb& c) { return c.r > 120 && c.r > c.g + 60 && c.r > c.b + 60; }, "red"},
        {"Green Block 2", [](const Rgb& c) { return c.g > 100 && c.g > c.r + 50 && c.g > c.b + 20; },
         "green"},
        {"Yellow Block", [](const Rgb& c) { return c.r > 120 && c.g > 100 && c.b < c.g - 60; }, "yellow"},
        {"Purple Block", [](const Rgb& c) { return c.r > 80 && c.b > 100 && c.g < c.r - 30; }, "purple"},
    };
    for (const Expect& e : blocks) {
        const Vec3 p = screenPointOf(e.object, pic.width(), pic.height());
        // A point off the picture has no pixel to read, so the test ends here before the lookup
        // below.
        ASSERT_TRUE(p.x >= 0 && p.x < pic.width() && p.y >= 0 && p.y < pic.height()) << e.object;
        const Rgb c = pic.atScreen(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_TRUE(e.looks(c)) << e.object << " at (" << p.x << ", " << p.y << ") should be " << e.colour
                                << ", is " << c.r << " " << c.g << " " << c.b;
    }
}
