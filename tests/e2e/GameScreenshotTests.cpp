// The game drawn for real by the stackrun program with SDL's offscreen driver (software GL): the
// title shows its play control, the gold counter and the sky where a player looks for them, and
// the tutorial opens on its first hint over the build stage.
#include <gtest/gtest.h>

#include "support/ChildProgram.hpp"
#include "support/Picture.hpp"
#include "support/TestEngine.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using testing_support::Picture;
using testing_support::Rgb;

/// Renders `scene` offscreen and returns the PNG's path (empty when the program failed).
std::string shoot(const std::string& scene, int frame, const std::string& name) {
    const std::string program = std::string(STACKRUN_BINARY_DIR) + "/apps/stackrun";
    if (!std::filesystem::exists(program)) return {};
    const std::string dir = testing_support::freshTempDir(name);
    const std::string png = dir + "/shot.png";
    const std::string command =
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + testing_support::leakCheckEnvironment() + "'" +
        program + "' --scene " + scene + " --data-dir '" + dir + "' --frames " + std::to_string(frame + 5) +
        " --screenshot-at " + std::to_string(frame) + "='" + png + "' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0 && std::filesystem::exists(png) ? png : std::string{};
}

bool green(const Rgb& c) {
    return c.g > 150 && c.g > c.r + 60 && c.g > c.b + 60;
}
bool gold(const Rgb& c) {
    return c.r > 200 && c.g > 140 && c.b < 110;
}
bool sky(const Rgb& c) {
    return c.b > 180 && c.b > c.r + 20;
}
bool darkCard(const Rgb& c) {
    return c.r < 80 && c.g < 90 && c.b < 120 && c.b > c.r;
}

TEST(GameScreenshot, TheTitleShowsPlayGoldAndSky) {
    const std::string png = shoot("game/scenes/title.json", 40, "game_shot_title");
    ASSERT_FALSE(png.empty()) << "stackrun could not draw the title";
    Picture p(png);
    ASSERT_TRUE(p.loaded());
    // 540 x 960 window: the play control sits 165 px up the middle, the coin at the top right.
    EXPECT_GT(p.share(270, 165, 30, green), 0.6f) << "the PLAY control";
    EXPECT_GT(p.share(382, 912, 3, gold), 0.6f) << "the gold coin";
    EXPECT_GT(p.share(505, 860, 10, sky), 0.6f) << "sky above the street";
}

TEST(GameScreenshot, TheTutorialOpensOnItsFirstHint) {
    const std::string png = shoot("game/scenes/tutorial.json", 40, "game_shot_tutorial");
    ASSERT_FALSE(png.empty()) << "stackrun could not draw the tutorial";
    Picture p(png);
    ASSERT_TRUE(p.loaded());
    // The hint card spans the width above the middle (its centre 710 px up), left and right of the line.
    EXPECT_GT(p.share(60, 710, 12, darkCard), 0.6f);
    EXPECT_GT(p.share(480, 710, 12, darkCard), 0.6f);
}

} // namespace
