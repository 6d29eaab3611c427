/*
 * Runs the accessory shop from save file to screen: flags are loaded, items tried on, bought, worn
 * and cleared. Worn and bought flags are two arrays that run parallel to the player's accessory
 * list, and each button carries the index of its item in that list. Trying an item on makes its
 * button the shop's current one; buying then takes the price from the game data's gold, sets the
 * bought flag and writes the files. Tests must call save() before build(), and build() before they
 * touch the player, shop or buttons.
 */
#include "game/Game.hpp"
#include "game/flow/GameData.hpp"
#include "game/flow/SaveSystem.hpp"
#include "game/meta/ButtonData.hpp"
#include "game/meta/PlayerData.hpp"
#include "game/meta/ShopManager.hpp"

#include "platform/input/Input.hpp"
#include "platform/input/InputModule.hpp"
#include "platform/services/ServicesModule.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

#include "support/Files.hpp"
#include "support/TestEngine.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using platform::GameObject;
using platform::LogCapture;
using Bytes = std::vector<std::uint8_t>;
using Flags = std::vector<int>;
namespace fs = std::filesystem;

namespace {

/// The accessory-array record: stream header, the array, message end.
Bytes arrayRecord(const Flags& flags) {
    Bytes b = testing_support::hexBytes("00 01 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00 0F 01 00 00 00");
    // Appends four bytes, lowest first, so 10 becomes 0A 00 00 00. Going through an unsigned value
    // gives negative flags a defined pattern: -1 becomes FF FF FF FF.
    auto put = [&b](int v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    };
    // The element count precedes the values, so an empty array still makes a complete record with
    // a count of 0.
    put(static_cast<int>(flags.size()));
    b.push_back(0x08);
    for (int v : flags)
        put(v);
    b.push_back(0x0B);
    return b;
}

// The colour each button starts with; finding it again later proves that the button was not marked
// as bought.
const platform::Color kPlain{0.9f, 0.9f, 0.9f, 1};

// A character with three hats and two pairs of glasses, a shop with one button per item, and the
// player's gold. Nothing is created until build(), so each test can lay down save files first.
class ShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing_support::freshTempDir("shop");
        platform::installServices(t.engine(), {.appName = "stackrun", .dataDir = dir});
        platform::installInput(t.engine());
        t->subsystem<platform::Input>()->script();
        registerGame(t.engine());
    }

    // Creates the objects in the order they depend on each other: game data, player with its
    // accessories, then the shop and its buttons. The closing frame starts the components, so a
    // test sees indices, prices and markers already in place.
    void build(int gold = 100) {
        GameObject& dataHolder = t->createObject("Game Data");
        data = &dataHolder.addComponent<GameData>();
        // Its start would send the player to the saved level; these tests stay in their scene.
        data->setEnabled(false);
        data->totalGold = gold;

        GameObject& playerObject = t->createObject("Player");
        // Inactive until the accessory list is complete, because the flag arrays are fitted to the
        // length of that list when the player wakes.
        playerObject.setActive(false);
        player = &playerObject.addComponent<PlayerData>();
        for (const char* name : {"Cap", "Top Hat", "Crown", "Shades", "Visor"}) {
            GameObject& item = t->createObject(name, &playerObject.transform());
            items.push_back(&item);
            player->acessories.push_back(&item);
        }
        // Lists the first item again at the end, so one object stands at index 0 and also at 5
        // when one extra is asked for.
        for (int i = 0; i < extraListings; ++i)
            player->acessories.push_back(items[0]);

        GameObject& shopObject = t->createObject("Shop");
        shop = &shopObject.addComponent<ShopManager>();
        shop->hats = {items[0], items[1], items[2]};
        shop->glasses = {items[3], items[4]};
        shop->playerData = player;
        for (GameObject* item : items)
            addButton(item->name() + " Button", item, 10);

        playerObject.setActive(true); // created now: the flags load
        t.frames(1);                  // scene start of everything
    }

    // Registers the button with the shop and with the fixture, in the same order. A button added
    // after build() has missed the shop's start, so its index must be set by calling
    // setButtonIndex() again.
    ButtonData& addButton(const std::string& name, GameObject* item, int price) {
        GameObject& b = t->createObject(name);
        b.addComponent<platform::Image>().color = kPlain;
        auto& label = t->createObject("Price", &b.transform()).addComponent<platform::Text>();
        auto& d = b.addComponent<ButtonData>();
        d.correspondantItem = item;
        d.itemPrice = price;
        d.coinInfo = &label;
        buttons.push_back(&d);
        shop->buttons.push_back(&b);
        return d;
    }

    // Takes effect only before build(), since the player reads the files when it wakes.
    void save(const char* file, const Flags& flags) {
        testing_support::writeBytes(path(file), arrayRecord(flags));
    }
    // Joins by plain text, so dir has to end in a separator for tests and game to meet at the same
    // file.
    fs::path path(const char* file) const { return fs::path(dir + file); }
    Bytes bytes(const char* file) const { return testing_support::readBytes(path(file)); }
    bool exists(const char* file) const { return fs::exists(path(file)); }
    platform::Color colorOf(int button) const {
        return buttons[static_cast<std::size_t>(button)]->gameObject().getComponent<platform::Image>()->color;
    }
    // Reads each item's own active flag in list order: three hats, then two pairs of glasses.
    std::vector<bool> shown() const {
        std::vector<bool> out;
        for (GameObject* item : items)
            out.push_back(item->activeSelf());
        return out;
    }
    // Buttons were added in item order, so the argument is also the item's index: 0 to 2 are hats,
    // 3 and 4 are glasses.
    void tryOnHat(int i) { shop->activateHat(buttons[static_cast<std::size_t>(i)]); }
    void tryOnGlasses(int i) { shop->activateGlasses(buttons[static_cast<std::size_t>(i)]); }

    testing_support::TestEngine t;
    std::string dir;
    int extraListings = 0;
    GameData* data = nullptr;
    PlayerData* player = nullptr;
    ShopManager* shop = nullptr;
    std::vector<GameObject*> items;
    std::vector<ButtonData*> buttons;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Loading the flags

TEST_F(ShopTest, AFirstStartHasNoFlagsShowsNothingAndWritesNothing) {
    // Capturing begins before build(), because the message is logged while the player wakes.
    LogCapture log;
    build();
    EXPECT_EQ(player->equipedAcessories, Flags(5, 0));
    EXPECT_EQ(player->boughtAcessories, Flags(5, 0));
    EXPECT_TRUE(log.contains("initialized"));
    EXPECT_EQ(shown(), std::vector<bool>(5, false))
        << "accessories start shown in the scene; the start hides them";
    EXPECT_FALSE(exists(SaveSystem::kOwnedAccessoriesFile));
    EXPECT_FALSE(exists(SaveSystem::kBoughtAccessoriesFile));
}

// Short arrays are filled up with zeros, long ones are cut to five, and a value other than 1
// counts as 0. The "initialized" message hangs on the bought array alone: it appears when that
// array is empty, but not when only the worn one is missing or empty.
TEST(ShopLoadTest, SavedFlagsAreFittedToTheAccessoryList) {
    struct Case {
        const char* what;
        std::optional<Flags> worn, bought;
        Flags wantWorn, wantBought;
        bool initialized;
    };
    const Case cases[] = {
        {"same length", Flags{0, 1, 0, 1, 0}, Flags{1, 1, 0, 1, 0}, {0, 1, 0, 1, 0}, {1, 1, 0, 1, 0}, false},
        {"older, shorter save", Flags{0, 1}, Flags{1, 1, 1}, {0, 1, 0, 0, 0}, {1, 1, 1, 0, 0}, false},
        {"longer save",
         Flags{0, 0, 0, 0, 1, 1, 1},
         Flags{1, 0, 0, 0, 1, 1, 1},
         {0, 0, 0, 0, 1},
         {1, 0, 0, 0, 1},
         false},
        {"empty bought array is a missing one",
         Flags{0, 0, 1},
         Flags{},
         {0, 0, 1, 0, 0},
         {0, 0, 0, 0, 0},
         true},
        {"empty worn array", Flags{}, Flags{0, 1}, {0, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, false},
        {"no worn file", std::nullopt, Flags{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, false},
        {"values other than 1 read as 0",
         Flags{2, -1, 1, 0, 7},
         Flags{1, 5, 0, 1, -1},
         {0, 0, 1, 0, 0},
         {1, 0, 0, 1, 0},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = testing_support::freshTempDir("shop_fit");
        const fs::path worn = dir + SaveSystem::kOwnedAccessoriesFile;
        const fs::path bought = dir + SaveSystem::kBoughtAccessoriesFile;
        // An unset optional leaves the file absent, while an empty list writes a record with no
        // elements; the table needs both situations.
        if (c.worn) testing_support::writeBytes(worn, arrayRecord(*c.worn));
        if (c.bought) testing_support::writeBytes(bought, arrayRecord(*c.bought));
        const Bytes wornBefore = testing_support::readBytes(worn);
        const Bytes boughtBefore = testing_support::readBytes(bought);

        testing_support::TestEngine t;
        platform::installServices(t.engine(), {.appName = "stackrun", .dataDir = dir});
        registerGame(t.engine());
        GameObject& p = t->createObject("Player");
        // The player must not wake before its five accessories are listed, or the saved flags
        // would be fitted to a shorter list.
        p.setActive(false);
        auto& pd = p.addComponent<PlayerData>();
        std::vector<GameObject*> objects;
        for (int i = 0; i < 5; ++i) {
            objects.push_back(&t->createObject("Item", &p.transform()));
            pd.acessories.push_back(objects.back());
        }
        // Created for each case, so a message logged in an earlier case cannot satisfy this one.
        LogCapture log;
        p.setActive(true);
        t.frames(1);

        EXPECT_EQ(pd.equipedAcessories, c.wantWorn);
        EXPECT_EQ(pd.boughtAcessories, c.wantBought);
        EXPECT_EQ(log.contains("initialized"), c.initialized);
        for (std::size_t i = 0; i < objects.size(); ++i)
            EXPECT_EQ(objects[i]->activeSelf(), c.wantWorn[i] == 1) << "item " << i;
        EXPECT_EQ(testing_support::readBytes(worn), wornBefore) << "loading rewrites nothing";
        EXPECT_EQ(testing_support::readBytes(bought), boughtBefore);
    }
}

// ---------------------------------------------------------------------------------------------
// Buying

TEST_F(ShopTest, BuyingWithExactlyThePriceLeavesNoGoldAndMarksTheButton) {
    // Gold equals price here, 10 - 10 = 0, so the purchase must go through when the two are equal
    // and not only when gold is left over.
    build(10);
    tryOnHat(1);
    shop->currentItemInfo->itemPrice = 10;
    player->Buy();
    EXPECT_EQ(data->totalGold, 0);
    EXPECT_EQ(player->boughtAcessories, (Flags{0, 1, 0, 0, 0}));
    // The file is compared byte for byte with a record built by the test, which fixes the format
    // as well as the flags.
    EXPECT_EQ(bytes(SaveSystem::kBoughtAccessoriesFile), arrayRecord({0, 1, 0, 0, 0}));
    EXPECT_EQ(SaveSystem::LoadGold(), 0);
    EXPECT_EQ(colorOf(1), ShopManager::kBoughtColor);
    EXPECT_EQ(colorOf(0), kPlain);
    EXPECT_EQ(player->equipedAcessories, Flags(5, 0)) << "buying does not put the item on";
    EXPECT_FALSE(exists(SaveSystem::kOwnedAccessoriesFile));
}

TEST_F(ShopTest, PurchasesThatMustNotHappenChangeNothing) {
    struct Case {
        const char* what;
        int gold;
        int price;
        bool boughtBefore;
        bool tryOn;
        const char* line;
    };
    // The negative price matters because 5 gold passes a plain check against -20, and paying it
    // would raise the gold to 5 - (-20) = 25.
    const Case cases[] = {
        {"one gold short", 9, 10, false, true, "not enough gold"},
        {"no gold", 0, 1, false, true, "not enough gold"},
        {"already bought", 50, 10, true, true, "already bought"},
        {"nothing tried on", 50, 10, false, false, "nothing tried on to buy"},
        {"negative price", 5, -20, false, true, "has a negative price -20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scene is built on the first pass and shared by the later ones, so everything a case
        // depends on is set again below.
        if (!data) build();
        data->totalGold = c.gold;
        player->boughtAcessories = Flags{0, 0, c.boughtBefore ? 1 : 0, 0, 0};
        // Both files are removed first, so one that exists after Buy() must have been written by
        // that call.
        fs::remove(path(SaveSystem::kBoughtAccessoriesFile));
        fs::remove(path(SaveSystem::kGoldFile));
        // Clears what the case before tried on. Otherwise the "nothing tried on" case would still
        // have hat 2 as its current item.
        shop->currentItemIndex = -1;
        shop->currentItemInfo = nullptr;
        buttons[2]->itemPrice = c.price;
        buttons[2]->gameObject().getComponent<platform::Image>()->color = kPlain;
        if (c.tryOn) tryOnHat(2);

        LogCapture log;
        player->Buy();
        // The refusals leave the same untouched state behind, so the logged line is what shows
        // that the right rule stopped the purchase.
        EXPECT_TRUE(log.contains(c.line)) << testing::PrintToString(log.lines());
        EXPECT_EQ(data->totalGold, c.gold);
        EXPECT_EQ(player->boughtAcessories, (Flags{0, 0, c.boughtBefore ? 1 : 0, 0, 0}));
        EXPECT_FALSE(exists(SaveSystem::kBoughtAccessoriesFile));
        EXPECT_FALSE(exists(SaveSystem::kGoldFile));
        EXPECT_EQ(colorOf(2), kPlain);
    }
}

TEST_F(ShopTest, ASecondPurchaseOfTheSameItemCostsNothing) {
    build(25);
    tryOnGlasses(4);
    player->Buy();
    // 25 - 10 = 15. That would still cover a second purchase, so the refusal below comes from the
    // bought flag and not from a lack of gold.
    EXPECT_EQ(data->totalGold, 15);
    LogCapture log;
    player->Buy();
    EXPECT_TRUE(log.contains("already bought"));
    EXPECT_EQ(data->totalGold, 15);
    EXPECT_EQ(SaveSystem::LoadGold(), 15);
}

TEST_F(ShopTest, WithoutGameDataNothingIsBought) {
    build(100);
    // After the next frame the fixture's data pointer refers to a destroyed component, so the rest
    // of this test must not use it.
    t->destroy(data->gameObject());
    t.frames(1);
    tryOnHat(0);
    LogCapture log;
    player->Buy();
    EXPECT_TRUE(log.contains("no game data to pay with"));
    EXPECT_EQ(player->boughtAcessories, Flags(5, 0));
    EXPECT_FALSE(exists(SaveSystem::kBoughtAccessoriesFile));
}

// ---------------------------------------------------------------------------------------------
// Trying on and wearing

TEST_F(ShopTest, TryingOnAHatSwapsHatsAndLeavesTheGlasses) {
    // Hats and glasses are separate groups: showing an item hides the others of its own group
    // only. The current item is shared by both, so it is whichever was tried on last, and that is
    // the one Buy() would take.
    build();
    tryOnGlasses(3);
    tryOnHat(0);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, true, false}));
    tryOnHat(2);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, true, false}));
    EXPECT_EQ(shop->currentItemIndex, 2);
    EXPECT_EQ(shop->currentItemInfo.get(), buttons[2]);
    tryOnGlasses(4);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, false, true}));
    EXPECT_EQ(shop->currentItemIndex, 4);
}

TEST_F(ShopTest, MakingTheTryOnPermanentWearsOnlyBoughtItemsOnShow) {
    build(100);
    tryOnHat(1);
    player->Buy(); // the top hat
    tryOnGlasses(4);
    player->Buy();   // the visor
    // Putting on the shades hides the visor, so an item that is bought but hidden and one that is
    // shown but not bought exist together.
    tryOnGlasses(3); // shades: shown, not bought
    tryOnHat(1);
    // Shown is {0, 1, 0, 1, 0} and bought is {0, 1, 0, 0, 1}; only index 1 is set in both, so only
    // the top hat is worn.
    player->set1InEquipedAcessories();
    EXPECT_EQ(player->equipedAcessories, (Flags{0, 1, 0, 0, 0}))
        << "the visor is bought but not on show; the shades are on show but not bought";
    EXPECT_EQ(bytes(SaveSystem::kOwnedAccessoriesFile), arrayRecord({0, 1, 0, 0, 0}));
    EXPECT_EQ(bytes(SaveSystem::kBoughtAccessoriesFile), arrayRecord({0, 1, 0, 0, 1}));

    // Visibility now follows the worn flags, so the shades that were merely tried on disappear.
    player->setActiveInEquipedAcessories(); // what the next scene's start does
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false, false, false}));
}

TEST_F(ShopTest, AnAccessoryListedTwiceIsFoundAtItsLaterPosition) {
    extraListings = 1; // the cap again, at index 5
    build(100);
    EXPECT_EQ(player->getItemIndex(items[0]), 5);
    EXPECT_EQ(buttons[0]->buttonIndex, 5);
    EXPECT_EQ(player->getItemIndex(items[1]), 1);
    // An item that is not found yields the length of the list, here 6, which is one past the last
    // valid index.
    EXPECT_EQ(player->getItemIndex(nullptr), 6);
    tryOnHat(0);
    player->Buy();
    // Buying and wearing go through the looked-up index, so the flag is set at 5 and index 0 stays
    // clear, although both entries name the same cap.
    EXPECT_EQ(player->boughtAcessories, (Flags{0, 0, 0, 0, 0, 1}));
    player->set1InEquipedAcessories();
    EXPECT_EQ(player->equipedAcessories, (Flags{0, 0, 0, 0, 0, 1}));
}

TEST_F(ShopTest, AButtonForAnItemTheCharacterLacksDoesNothing) {
    build(100);
    GameObject& stray = t->createObject("Stray Hat");
    stray.setActive(false);
    ButtonData& b = addButton("Stray Button", &stray, 10);
    ButtonData& none = addButton("Empty Button", nullptr, 10);
    t.frames(1);
    // Called by hand because the shop had already numbered its buttons before these two were
    // added.
    shop->setButtonIndex();
    EXPECT_EQ(b.buttonIndex, 5) << "the accessory count: no flag";
    // With all five flags set, a lookup that wrapped or clamped index 5 would turn the button
    // green; the index has to be recognised as having no flag.
    player->boughtAcessories = Flags(5, 1);
    shop->setBoughtButtonGreen();
    EXPECT_EQ(b.gameObject().getComponent<platform::Image>()->color, kPlain);

    // A known item is put on first, so a wrong button that cleared or replaced the current choice
    // would be noticed.
    tryOnHat(1);
    const std::vector<bool> before = shown();
    for (ButtonData* d : {&b, &none}) {
        LogCapture log;
        shop->activateHat(d);
        shop->activateGlasses(d);
        // One line for each of the two calls; the button's name in the message tells which button
        // is wired to nothing.
        EXPECT_EQ(log.count("item button " + d->gameObject().name() + " stands for no accessory"), 2)
            << testing::PrintToString(log.lines());
        EXPECT_EQ(shown(), before);
        EXPECT_EQ(shop->currentItemIndex, 1);
        EXPECT_EQ(shop->currentItemInfo.get(), buttons[1]);
    }
    EXPECT_FALSE(stray.activeSelf());
}

// ---------------------------------------------------------------------------------------------
// The shop screen

TEST_F(ShopTest, TheShopStartsWithPricesIndicesAndBoughtMarkers) {
    // Saved before build(), so the markers checked below come from the shop's own start and not
    // from a purchase.
    save(SaveSystem::kBoughtAccessoriesFile, {0, 0, 1, 1, 0});
    build();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->buttonIndex, i);
    EXPECT_EQ(colorOf(2), ShopManager::kBoughtColor);
    EXPECT_EQ(colorOf(3), ShopManager::kBoughtColor);
    EXPECT_EQ(colorOf(0), kPlain);
    EXPECT_EQ(buttons[0]->coinInfo->text, "10");
    // -1 stands for nothing tried on yet, since 0 is a valid item index.
    EXPECT_EQ(shop->currentItemIndex, -1);
}

TEST_F(ShopTest, TabsShowOnePanelAndHighlightOneButton) {
    build();
    GameObject& hatsPanel = t->createObject("Hats");
    GameObject& glassesPanel = t->createObject("Glasses");
    auto& hatsTab = t->createObject("Hats Tab").addComponent<platform::Image>();
    auto& glassesTab = t->createObject("Glasses Tab").addComponent<platform::Image>();
    // Assigned after the shop has started, so the tab methods must read these lists at the time of
    // the call.
    shop->panels = {&hatsPanel, &glassesPanel};
    shop->panelButtons = {&hatsTab, &glassesTab};
    shop->defaultPanelButtonColor = {0.5f, 0.5f, 0.5f, 1};
    shop->highLightedPanelButonColor = {1, 0.8f, 0, 1};

    // Showing a panel and colouring its tab are two independent calls; a tab press needs both to
    // keep the screen consistent.
    shop->activatePanel(&glassesPanel);
    shop->highlightPanel(&glassesTab);
    EXPECT_FALSE(hatsPanel.activeSelf());
    EXPECT_TRUE(glassesPanel.activeSelf());
    EXPECT_EQ(hatsTab.color, shop->defaultPanelButtonColor);
    EXPECT_EQ(glassesTab.color, shop->highLightedPanelButonColor);

    // Going back checks that the earlier choice is undone: the panel hidden before returns, and
    // the tab coloured before goes back to the default.
    shop->activatePanel(&hatsPanel);
    shop->highlightPanel(&hatsTab);
    EXPECT_TRUE(hatsPanel.activeSelf());
    EXPECT_FALSE(glassesPanel.activeSelf());
    EXPECT_EQ(hatsTab.color, shop->highLightedPanelButonColor);
    EXPECT_EQ(glassesTab.color, shop->defaultPanelButtonColor);
}

// A later shop must leave the static slot alone, so code that goes through the slot keeps reaching
// the first one.
TEST_F(ShopTest, TheFirstShopKeepsTheSlot) {
    build();
    auto& second = t->createObject("Second Shop").addComponent<ShopManager>();
    t.frames(1);
    EXPECT_EQ(ShopManager::instance.get(), shop);
    EXPECT_NE(ShopManager::instance.get(), &second);
}

TEST_F(ShopTest, KeyCClearsAndSavesBothArrays) {
    // Both files begin with some flags set, so arrays of zeros afterwards prove that they were
    // cleared and written again.
    save(SaveSystem::kOwnedAccessoriesFile, {1, 0, 0, 1, 0});
    save(SaveSystem::kBoughtAccessoriesFile, {1, 1, 0, 1, 0});
    build();
    LogCapture log;
    // The key is scheduled for the coming frame, the one that the following frames(1) runs;
    // scripting it for the current count would be too late.
    const std::uint64_t next = t->time().frameCount + 1;
    t->subsystem<platform::Input>()->script().key(next, platform::Key::C);
    t.frames(1);
    EXPECT_EQ(player->equipedAcessories, Flags(5, 0));
    EXPECT_EQ(player->boughtAcessories, Flags(5, 0));
    EXPECT_EQ(bytes(SaveSystem::kOwnedAccessoriesFile), arrayRecord(Flags(5, 0)));
    EXPECT_EQ(bytes(SaveSystem::kBoughtAccessoriesFile), arrayRecord(Flags(5, 0)));
    // Clearing writes two files but reports them with a single message.
    EXPECT_EQ(log.count("saved"), 1);
}
