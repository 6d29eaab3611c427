// The shop played through the real scenes with a finger only: from a level to the shop, a hat and a
// pair of glasses tried on, bought and worn, back to the level, and the same after a restart.
#include "game/Game.hpp"
#include "game/build/UIManager.hpp"
#include "game/flow/GameData.hpp"
#include "game/flow/SaveSystem.hpp"
#include "game/meta/PlayerData.hpp"

#include "platform/app/Platform.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/RectTransform.hpp"

#include "support/Files.hpp"
#include "support/TestEngine.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kShopIndex = 14;
constexpr int kLevelIndex = 1;

// The records the two accessory files and the gold file must hold, as the format's writer lays
// them out: seven accessories (four hats, three pairs of glasses) with the cap and the round
// glasses set, and 10 gold.
const Bytes kCapAndRoundGlasses = testing_support::hexBytes(
    "00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00 0F 01 00 00 00 07 00 00 00 08"
    " 01 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  01 00 00 00  00 00 00 00 0B");
const Bytes kTenGold = testing_support::hexBytes(
    "00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00 04 01 00 00 00 0C 53 79 73 74 "
    "65 6D 2E 49 6E 74 33 32 01 00 00 00 07 6D 5F 76 61 6C 75 65 00 08 0A 00 00 00 0B");

// The game as its program runs it, headless, on a phone-shaped screen, from the title scene.
class Game {
public:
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
    bool runUntil(const std::function<bool()>& done, int maxFrames = 240) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            t.frames(1);
        return done();
    }
    /// A finger taps the middle of a UI element and lifts; the frames after let the click act.
    void tap(platform::GameObject* element) {
        ASSERT_NE(element, nullptr);
        auto* rect = element->getComponent<platform::RectTransform>();
        ASSERT_NE(rect, nullptr) << element->path();
        ASSERT_TRUE(element->activeInHierarchy()) << element->path();
        const std::uint64_t at = engine().time().frameCount + 1;
        engine().subsystem<platform::Input>()->script().tap(at, rect->screenRect().center());
        t.frames(4);
    }
    platform::GameObject* shopElement(const std::string& path) {
        platform::GameObject* canvas = engine().find("Shop Canvas");
        platform::Transform* found = canvas ? canvas->transform().find(path) : nullptr;
        return found ? &found->gameObject() : nullptr;
    }
    /// Names of the accessories the level's courier shows.
    std::vector<std::string> worn() {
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
        SaveSystem::saveGold(30);
        SaveSystem::saveLevel(kLevelIndex);
        ASSERT_TRUE(game.engine().scenes().loadNow(0));
        ASSERT_TRUE(game.runUntil([&] { return game.active() == kLevelIndex; }))
            << "the title resumes the level";
        ASSERT_TRUE(game.runUntil([&] { return UIManager::instance && UIManager::instance->shopButton; }));
        EXPECT_TRUE(game.worn().empty());

        game.tap(UIManager::instance->shopButton.get());
        ASSERT_TRUE(game.runUntil([&] { return game.active() == kShopIndex; }))
            << "the shop control leads to the shop";
        game.t.frames(2);

        game.tap(game.shopElement("Card/Hats Panel/Cap Button"));
        game.tap(game.shopElement("Card/Buy"));
        game.tap(game.shopElement("Card/Glasses Tab"));
        game.tap(game.shopElement("Card/Glasses Panel/Round Glasses Button"));
        game.tap(game.shopElement("Card/Buy"));
        EXPECT_EQ(GameData::instance->totalGold, 10);
        game.tap(game.shopElement("Card/Wear"));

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
        Game restarted(dir);
        ASSERT_TRUE(restarted.engine().scenes().loadNow(0));
        ASSERT_TRUE(restarted.runUntil([&] { return restarted.active() == kLevelIndex; }));
        restarted.t.frames(2);
        EXPECT_EQ(restarted.worn(), (std::vector<std::string>{"Cap", "Round Glasses"}));
        EXPECT_EQ(GameData::instance->totalGold, 10);
    }
}
