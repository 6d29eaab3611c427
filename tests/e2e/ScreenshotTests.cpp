// The kit program's first track drawn in a real window under a virtual X display after a few
// seconds of scripted play: the picture is not blank and the crowd is where the runner is.
#include "e2e/KitTrack.hpp"
#include "support/ChildProgram.hpp"
#include "support/Picture.hpp"

#include "platform/core/Engine.hpp"
#include "platform/render/Camera.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

constexpr int kShotFrame = 200;

// Press, hold the stick a little left for half a second, then run straight: by frame 200 the
// crowd has gone through the "+10" gate (and not yet met the roller behind it).
constexpr const char* kScript = R"({"events": [
  {"frame": 20, "mouse": "down", "pos": [270, 170]},
  {"frame": 22, "mouse": "move", "pos": [195, 170]},
  {"frame": 50, "mouse": "move", "pos": [270, 170]},
  {"frame": 400, "mouse": "up", "pos": [270, 170]}
]})";

using testing_support::leakCheckEnvironment;
using testing_support::Picture;
using testing_support::Rgb;

bool crowdBlue(const Rgb& c) {
    return c.b > 150 && c.b > c.r + 70 && c.b > c.g + 20;
}
bool roadLavender(const Rgb& c) {
    return c.r > 150 && c.b > 180 && c.b > c.g + 15 && c.r > c.g - 10;
}

TEST(KitScreenshot, TrackOneUnderXvfbShowsTheCrowdOnTheTrack) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const std::string program = std::string(STACKRUN_BINARY_DIR) + "/apps/crowdkit";
    ASSERT_TRUE(std::filesystem::exists(program)) << "build the crowdkit program first: " << program;
    const std::string dir = testing_support::freshTempDir("kit_screenshot");
    const std::string scriptFile = dir + "/input.json";
    std::ofstream(scriptFile) << kScript;
    const std::string shot = dir + "/track1.png";
    const std::string command =
        "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s '-screen 0 1280x1024x24' " +
        leakCheckEnvironment() + "'" + program + "' --scene kit/scenes/track1_gates.json --data-dir '" + dir +
        "/data' --frames " + std::to_string(kShotFrame) + " --input '" + scriptFile + "' --screenshot-at " +
        std::to_string(kShotFrame) + "='" + shot + "' > '" + dir + "/log.txt' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    Picture pic(shot);
    ASSERT_TRUE(pic.loaded()) << IMG_GetError();
    ASSERT_EQ(pic.width(), kit_e2e::kWindowWidth);
    ASSERT_EQ(pic.height(), kit_e2e::kWindowHeight);

    std::set<int> colours;
    for (int y = 0; y < pic.height(); y += 6)
        for (int x = 0; x < pic.width(); x += 6) {
            const Rgb c = pic.atScreen(x, y);
            colours.insert((c.r / 8) << 10 | (c.g / 8) << 5 | (c.b / 8));
        }
    EXPECT_GT(colours.size(), 80u) << "a blank or flat picture";

    // The same run headless gives where the runner stands and how the camera sees it.
    kit_e2e::KitTrack k(1);
    platform::ScriptedInput script;
    std::string error;
    ASSERT_TRUE(platform::ScriptedInput::loadFile(scriptFile, script, error)) << error;
    k.play(script);
    k.frames(kShotFrame);
    EXPECT_EQ(k.shown(), 15) << "the script takes the +10 gate";
    platform::Camera* camera = platform::Camera::main(k.engine());
    ASSERT_NE(camera, nullptr);
    const platform::Vec3 crowd = camera->worldToScreenPoint(k.runnerPosition() + platform::Vec3(0, 0.8f, 0));
    ASSERT_TRUE(crowd.x > 40 && crowd.x < pic.width() - 40 && crowd.y > 40 && crowd.y < pic.height() - 40);
    EXPECT_GT(pic.share(int(crowd.x), int(crowd.y), 40, crowdBlue), 0.25f)
        << "the blue crowd around the runner at (" << crowd.x << ", " << crowd.y << ")";
    const platform::Vec3 beside =
        camera->worldToScreenPoint(k.runnerPosition() + platform::Vec3(2.6f, 0, 0.5f));
    EXPECT_GT(pic.share(int(beside.x), int(beside.y), 25, roadLavender), 0.6f)
        << "the road beside the crowd at (" << beside.x << ", " << beside.y << ")";
}

} // namespace
