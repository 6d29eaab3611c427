// The shop played through the real scenes with a finger only: from a level to the shop, a hat and a
// pair of glasses tried on, bought and worn, back to the level, and the same after a restart.
#include "game/Game.hpp"
#include "game/build/UIManager.hpp"
#include "game/flow/GameData.hpp"
#include "game/flow/SaveSystem.hpp"
#include "game/meta/PlayerData.hpp"
#include "support/ChildProgram.hpp"

#include "platform/app/Platform.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/ui/RectTransform.hpp"

#include "support/Files.hpp"
#include "support/TestEngine.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Scene indices count along game/build.json. The title is 0, and both values are compared with
// activeBuildIndex() to tell which scene a tap has led to.
constexpr int kShopIndex = 14;
constexpr int kLevelIndex = 2; // the first level after the tutorial

// The records the two accessory files and the gold file must hold, as the format's writer lays
// them out: seven accessories (four hats, three pairs of glasses) with the cap and the round
// glasses set, and 10 gold.
const Bytes kCapAndRoundGlasses = testing_support::hexBytes(
    "00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00 0F 01 00 00 00 07 00 00 00 08"
    " 01 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  01 00 00 00  00 00 00 00 0B");
// The saved gold file is compared byte for byte with this record, so a change of layout fails the
// test just as a wrong amount would.
const Bytes kTenGold = testing_support::hexBytes(
    "00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00 04 01 00 00 00 0C 53 79 73 74 "
    "65 6D 2E 49 6E 74 33 32 01 00 00 00 07 6D 5F 76 61 6C 75 65 00 08 0A 00 00 00 0B");

// The game as its program runs it, headless, on a phone-shaped screen, from the title scene.
class Game {
public:
    // Sets the screen size before the platform is installed, then registers the game before the
    // build list is read. No scene is loaded here: each test first writes its saves and then calls
    // loadNow(). The build list is checked with EXPECT because gtest's ASSERT macros return from
    // the function and cannot be used in a constructor.
    explicit Game(const std::string& dataDir) {
        platform::Engine& e = t.engine();
        e.screen().width = 540;
        e.screen().height = 960;
        platform::PlatformOptions options;
        options.headless = true;
        options.services.appName = "stackrun";
        options.services.dataDir = dataDir;
        platform::installPlatform(e, options);
        registerGame(e);
        e.subsystem<platform::Input>()->script();
        EXPECT_TRUE(e.scenes().loadBuildList("game/build.json"));
    }
    platform::Engine& engine() { return t.engine(); }
    int active() { return engine().scenes().activeBuildIndex(); }
    // Checks `done` before each frame, so a condition that already holds costs no frames. The last
    // check, after the loop, lets a condition met by frame 240 itself still count. `done` is
    // therefore called again after it has succeeded and must give the same answer twice.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 240) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            t.frames(1);
        return done();
    }
    /// A finger taps the middle of a UI element and lifts; the frames after let the click act.
    void tap(platform::GameObject* element) {
        // A null element, as shopElement() may return, ends the tap here. ASSERT leaves only this
        // function: the test is marked failed, but its next steps still run.
        ASSERT_NE(element, nullptr);
        auto* rect = element->getComponent<platform::RectTransform>();
        ASSERT_NE(rect, nullptr) << element->path();
        ASSERT_TRUE(element->activeInHierarchy()) << element->path();
        // The gesture is set for the coming frame because the current one has already been
        // counted; the four frames below then play it.
        const std::uint64_t at = engine().time().frameCount + 1;
        engine().subsystem<platform::Input>()->script().tap(at, rect->screenRect().center());
        t.frames(4);
    }
    // The path is relative to "Shop Canvas". The result is null when the active scene has no such
    // canvas as well as when the path leads nowhere.
    platform::GameObject* shopElement(const std::string& path) {
        platform::GameObject* canvas = engine().find("Shop Canvas");
        platform::Transform* found = canvas ? canvas->transform().find(path) : nullptr;
        return found ? &found->gameObject() : nullptr;
    }
    /// Names of the accessories the level's courier shows.
    std::vector<std::string> worn() {
        // Names come in the order of the courier's own list, so the expected vectors must follow
        // that order too. Empty slots are skipped, an item under an inactive parent does not
        // count, and a scene without PlayerData gives an empty list.
        std::vector<std::string> out;
        if (PlayerData* p = engine().findObjectOfType<PlayerData>())
            for (const auto& item : p->acessories)
                if (item && item->activeInHierarchy()) out.push_back(item->name());
        return out;
    }

    testing_support::TestEngine t;
};

} // namespace

TEST(ShopEndToEnd, AHatAndGlassesBoughtInTheShopAreWornInTheLevelAndAfterARestart) {
    const std::string dir = testing_support::freshTempDir("shop_e2e");
    {
        Game game(dir);
        // The saves must be in place before the title loads, since the title reads them to choose
        // the scene it moves on to without a tap.
        SaveSystem::saveGold(30);
        SaveSystem::saveLevel(kLevelIndex);
        ASSERT_TRUE(game.engine().scenes().loadNow(0));
        ASSERT_TRUE(game.runUntil([&] { return game.active() == kLevelIndex; }))
            << "the title resumes the level";
        // The level's UI may come up later than the scene index changes, so both pointers are
        // awaited before the button is dereferenced below.
        ASSERT_TRUE(game.runUntil([&] { return UIManager::instance && UIManager::instance->shopButton; }));
        EXPECT_TRUE(game.worn().empty());

        game.tap(UIManager::instance->shopButton.get());
        ASSERT_TRUE(game.runUntil([&] { return game.active() == kShopIndex; }))
            << "the shop control leads to the shop";
        game.t.frames(2);

        // One Buy button serves both purchases and acts on the accessory tapped last, so each
        // choice must come directly before its Buy. The glasses tab has to be opened first because
        // tap() rejects an element that is not active.
        game.tap(game.shopElement("Card/Hats Panel/Cap Button"));
        game.tap(game.shopElement("Card/Buy"));
        game.tap(game.shopElement("Card/Glasses Tab"));
        game.tap(game.shopElement("Card/Glasses Panel/Round Glasses Button"));
        game.tap(game.shopElement("Card/Buy"));
        // 30 gold less the two purchases leaves 10, so the cap and the glasses cost 20 together.
        EXPECT_EQ(GameData::instance->totalGold, 10);
        game.tap(game.shopElement("Card/Wear"));

        // The file constants are joined to the folder without a separator, so they must bring
        // their own. After Wear, the bought and the owned records hold the same bytes.
        EXPECT_EQ(testing_support::readBytes(dir + SaveSystem::kBoughtAccessoriesFile), kCapAndRoundGlasses);
        EXPECT_EQ(testing_support::readBytes(dir + SaveSystem::kOwnedAccessoriesFile), kCapAndRoundGlasses);
        EXPECT_EQ(testing_support::readBytes(dir + SaveSystem::kGoldFile), kTenGold);

        game.tap(game.shopElement("Back"));
        ASSERT_TRUE(game.runUntil([&] { return game.active() == kLevelIndex; }))
            << "back leads to the level left";
        game.t.frames(2);
        EXPECT_EQ(game.worn(), (std::vector<std::string>{"Cap", "Round Glasses"}));
        auto* player = game.engine().findObjectOfType<PlayerData>();
        ASSERT_NE(player, nullptr);
        EXPECT_NE(player->acessories[0]->path().find("Head/Accessories"), std::string::npos)
            << "seated on the courier's head: " << player->acessories[0]->path();
    }
    {
        // The first Game ended with its block, and this one saves nothing before loading the
        // title, so the level, the accessories and the gold must all come from the files in `dir`.
        Game restarted(dir);
        ASSERT_TRUE(restarted.engine().scenes().loadNow(0));
        ASSERT_TRUE(restarted.runUntil([&] { return restarted.active() == kLevelIndex; }));
        restarted.t.frames(2);
        EXPECT_EQ(restarted.worn(), (std::vector<std::string>{"Cap", "Round Glasses"}));
        EXPECT_EQ(GameData::instance->totalGold, 10);
    }
}

namespace {

struct Rgb {
    int r, g, b;
};

// A screenshot read back; coordinates are screen pixels, origin bottom-left.
class Picture {
public:
    // Converts whatever format the file has to four bytes a pixel, which at() relies on; on a
    // little-endian machine they lie in memory as red, green, blue, alpha. If loading fails the
    // surface stays null, so check loaded() before reading pixels.
    explicit Picture(const std::string& file) {
        if (SDL_Surface* s = IMG_Load(file.c_str())) {
            surface_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(s);
        }
    }
    // SDL_FreeSurface accepts null, so a failed load needs no special case. Copying is deleted
    // because two copies would free the same surface.
    ~Picture() { SDL_FreeSurface(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool loaded() const { return surface_ != nullptr; }
    // Image rows run from the top while y runs from the bottom: in a picture 960 high, y = 0 reads
    // row 959. Rows are stepped by pitch, which may be more than the width times four. The caller
    // keeps x and y inside the picture.
    Rgb at(int x, int y) const {
        const int row = surface_->h - 1 - y;
        const auto* p = static_cast<const unsigned char*>(surface_->pixels) + row * surface_->pitch + x * 4;
        return {p[0], p[1], p[2]};
    }
    // The part of a square around `centre` whose pixels pass `test`. The upper bounds are
    // excluded, so half = 8 covers 16 by 16, or 256 pixels. The square is clipped to the picture,
    // and one wholly outside gives 0 rather than a division by zero.
    template <class F>
    float share(platform::Vec2 centre, int half, F test) const {
        int hits = 0, all = 0;
        for (int y = std::max(0, int(centre.y) - half); y < std::min(surface_->h, int(centre.y) + half); ++y)
            for (int x = std::max(0, int(centre.x) - half); x < std::min(surface_->w, int(centre.x) + half);
                 ++x, ++all)
                hits += test(at(x, y)) ? 1 : 0;
        return all ? float(hits) / float(all) : 0;
    }

private:
    SDL_Surface* surface_ = nullptr;
};

} // namespace

TEST(ShopScreenshot, ABoughtCapIsOnTheHeadAndItsButtonIsGreen) {
    const std::string program = std::string(STACKRUN_BINARY_DIR) + "/apps/stackrun";
    ASSERT_TRUE(std::filesystem::exists(program)) << "build the stackrun program first: " << program;
    const std::string dir = testing_support::freshTempDir("shop_screenshot");
    const std::string data = dir + "/data";
    std::filesystem::create_directories(data);

    // Where the cap button, the buy button and the cap on the character are on the screen.
    platform::Vec2 capButton, buyButton, capOnHead;
    {
        // This headless pass only measures positions and leaves the saves for the real program,
        // which runs on the same data folder. The positions fit the screenshot only while the
        // program draws at the size set in Game's constructor, 540 by 960.
        Game game(data);
        SaveSystem::saveGold(10);
        SaveSystem::saveLevel(kShopIndex); // the title sends the player straight to the shop
        ASSERT_TRUE(game.engine().scenes().loadNow(kShopIndex));
        game.t.frames(2);
        capButton = game.shopElement("Card/Hats Panel/Cap Button")
                        ->getComponent<platform::RectTransform>()
                        ->screenRect()
                        .center();
        buyButton =
            game.shopElement("Card/Buy")->getComponent<platform::RectTransform>()->screenRect().center();
        platform::Transform* cap =
            game.engine().find("Courier")->transform().find("Player/Body/Head/Accessories/Cap/Crown");
        ASSERT_NE(cap, nullptr);
        platform::Camera* camera = platform::Camera::main(game.engine());
        ASSERT_NE(camera, nullptr);
        // The projected point also carries a depth, which Vec2 drops.
        capOnHead = platform::Vec2(camera->worldToScreenPoint(cap->position()));
    }

    const std::string script = dir + "/input.json";
    // The cap is tapped at frame 20 and bought at 26. The shot at 36 leaves ten frames for the
    // purchase to show, and the run ends after 40.
    std::ofstream(script) << "{\"events\": [{\"frame\": 20, \"tap\": [" << capButton.x << ", " << capButton.y
                          << "]}, {\"frame\": 26, \"tap\": [" << buyButton.x << ", " << buyButton.y << "]}]}";
    const std::string shot = dir + "/shop.png";
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                testing_support::leakCheckEnvironment() + "'" + program + "' --data-dir '" +
                                data + "' --frames 40 --input '" + script + "' --screenshot-at 36='" + shot +
                                "' > '" + dir + "/log.txt' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The first line of kCapAndRoundGlasses holds 27 bytes, so offset 27 is the first accessory's
    // entry, the cap. at() throws if the file is missing bytes, which fails the test.
    EXPECT_EQ(testing_support::readBytes(data + SaveSystem::kBoughtAccessoriesFile).at(27), 1)
        << "the cap is bought";

    Picture pic(shot);
    ASSERT_TRUE(pic.loaded()) << IMG_GetError();
    auto capRed = [](const Rgb& c) { return c.r > 170 && c.g < 110 && c.b < 110; };
    auto markerGreen = [](const Rgb& c) { return c.g > 230 && c.r < 30 && c.b < 30; };
    // More than 0.6 of 256 pixels means at least 154 red ones, which leaves room for shading and
    // edges. Wear is never tapped in this run, so the cap shows from being chosen and bought.
    EXPECT_GT(pic.share(capOnHead, 8, capRed), 0.6f)
        << "the red cap on the head at " << capOnHead.x << ", " << capOnHead.y;
    // The picture fills the top of the button and the price tag its bottom; green shows at the sides.
    EXPECT_GT(pic.share(capButton + platform::Vec2(-55, 0), 3, markerGreen), 0.9f) << "the bought marker";
    // The counter-check: none of the 64 pixels in the middle of the buy button may be green, so
    // the marker colour belongs to the bought item and not to buttons in general.
    EXPECT_EQ(pic.share(buyButton, 4, markerGreen), 0.0f);
}
