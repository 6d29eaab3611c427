// The kit program's first track drawn in a real window under a virtual X display after a few
// seconds of scripted play: the picture is not blank and the crowd is where the runner is.
#include "e2e/KitTrack.hpp"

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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeakChecked = true;
#elif defined(__has_feature)
constexpr bool kLeakChecked = __has_feature(address_sanitizer);
#else
constexpr bool kLeakChecked = false;
#endif

// Under the address sanitizer the program's leak check at exit also sees what the system's
// libraries leak. Those are suppressed by scripts/lsan.supp; the software GL driver is kept loaded
// (it is unloaded with the X display, and a leak from an unloaded library cannot be told apart from
// ours) so that its leaks are named and suppressed too. Leak detection itself stays on.
std::string leakCheckEnvironment() {
    if (!kLeakChecked) return "";
    const std::filesystem::path root =
        std::filesystem::path(STACKRUN_TEST_FIXTURES).parent_path().parent_path();
    std::string env = "env LSAN_OPTIONS=suppressions='" + (root / "scripts/lsan.supp").string() + "'";
    for (const char* driver : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
        if (std::filesystem::exists(driver)) {
            env += std::string(" LD_PRELOAD=") + driver + " ASAN_OPTIONS=verify_asan_link_order=0";
            break;
        }
    return env + " ";
}

// Press, hold the stick a little left for half a second, then run straight: by frame 200 the
// crowd has gone through the "+10" gate (and not yet met the roller behind it).
constexpr const char* kScript = R"({"events": [
  {"frame": 20, "mouse": "down", "pos": [270, 170]},
  {"frame": 22, "mouse": "move", "pos": [195, 170]},
  {"frame": 50, "mouse": "move", "pos": [270, 170]},
  {"frame": 400, "mouse": "up", "pos": [270, 170]}
]})";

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
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    /// Screen coordinates, origin bottom-left as the camera gives them.
    Rgb atScreen(int x, int y) const {
        const int row = height() - 1 - y;
        const auto* p = static_cast<const unsigned char*>(surface_->pixels) + row * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    /// Share of the pixels in a square around a screen point that pass `test`.
    template <class F>
    float share(int cx, int cy, int half, F test) const {
        int hits = 0, all = 0;
        for (int y = std::max(0, cy - half); y < std::min(height(), cy + half); ++y)
            for (int x = std::max(0, cx - half); x < std::min(width(), cx + half); ++x, ++all)
                hits += test(atScreen(x, y)) ? 1 : 0;
        return all ? float(hits) / float(all) : 0;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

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
