// The game drawn for real by the stackrun program with SDL's offscreen driver (software GL): the
// title shows its play control, the gold counter and the sky where a player looks for them, and
// the tutorial opens on its first hint over the build stage.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "support/TestEngine.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Rgb {
    int r, g, b;
};

class Picture {
public:
    explicit Picture(const std::string& file) {
        if (SDL_Surface* s = IMG_Load(file.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(s);
        }
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool loaded() const { return surface_ != nullptr; }
    /// Screen coordinates, origin bottom-left.
    Rgb at(int x, int y) const {
        const int row = surface_->h - 1 - y;
        const auto* p = static_cast<const unsigned char*>(surface_->pixels) + row * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    template <class F>
    float share(int cx, int cy, int half, F test) const {
        int hits = 0, all = 0;
        for (int y = std::max(0, cy - half); y < std::min(surface_->h, cy + half); ++y)
            for (int x = std::max(0, cx - half); x < std::min(surface_->w, cx + half); ++x, ++all)
                hits += test(at(x, y)) ? 1 : 0;
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

/// Renders `scene` offscreen and returns the PNG's path (empty when the program failed).
std::string shoot(const std::string& scene, int frame, const std::string& name) {
    const std::string program = std::string(STACKRUN_BINARY_DIR) + "/apps/stackrun";
    if (!std::filesystem::exists(program)) return {};
    const std::string dir = testing_support::freshTempDir(name);
    const std::string png = dir + "/shot.png";
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + program + "' --scene " +
                                scene + " --data-dir '" + dir + "' --frames " + std::to_string(frame + 5) +
                                " --screenshot-at " + std::to_string(frame) + "='" + png +
                                "' > /dev/null 2>&1";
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
