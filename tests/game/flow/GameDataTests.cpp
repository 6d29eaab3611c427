/*
 * Runs the persistent game data against real save files in a fresh folder for each test. A test
 * loads a scene, creates the component and then steps frames, because start-up reading and scene
 * changes show their effect only after frames have run. The results are compared in three places:
 * the component's fields, the files read back through SaveSystem, and the active build index.
 */
#include "game/flow/FlowScene.hpp"

#include "game/meta/PlayerData.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Text.hpp"

#include <gtest/gtest.h>

using namespace flow_test;

namespace {

TEST(GameData, AFreshStartReadsZerosAndStaysOnTheTitle) {
    FlowScene s;
    ASSERT_TRUE(s.load(0));
    platform::LogCapture log;
    platform::GameObject& o = s.engine().createObject("Game Data");
    GameData& data = o.addComponent<GameData>();
    s.frames(2);
    // One line for each of the three integer files, none of which exists yet in the new folder.
    EXPECT_EQ(log.count("save file not found"), 3);
    EXPECT_EQ(data.levelIndex, 0);
    EXPECT_EQ(data.gloabalLevelIndex, 0);
    EXPECT_EQ(data.totalGold, 0);
    EXPECT_EQ(s.active(), 0);
    EXPECT_EQ(s.engine().time().targetFrameRate, 60);
}

TEST(GameData, StartUpResumesTheSavedLevelAndReadsTheProgress) {
    FlowScene s;
    ASSERT_TRUE(s.load(0));
    SaveSystem::saveGold(250);
    SaveSystem::saveGlobalLevel(6);
    // Saved level 8 differs from the shown scene 0, so start-up asks for a change. The fields are
    // already set after the first frame, while the scene is checked one frame later.
    GameData& data = s.gameData(8);
    s.frames(1);
    EXPECT_EQ(data.levelIndex, 8);
    EXPECT_EQ(data.gloabalLevelIndex, 6);
    EXPECT_EQ(data.totalGold, 250);
    s.frames(1);
    EXPECT_EQ(s.active(), 8);
    EXPECT_EQ(GameData::instance.get(), &data); // it survived the load
}

TEST(GameData, ALaterCopyRemovesItselfAndTheFirstStays) {
    FlowScene s;
    ASSERT_TRUE(s.load(2));
    GameData& first = s.gameData(2);
    s.frames(1);
    platform::GameObject& second = s.engine().createObject("Another");
    second.addComponent<GameData>();
    s.frames(1);
    EXPECT_EQ(GameData::instance.get(), &first);
    EXPECT_EQ(s.engine().findObjectsOfType<GameData>().size(), 1u);
}

TEST(GameData, GoldChangesAreSavedAtOnceAndShownAtTheNextFrame) {
    FlowScene s;
    ASSERT_TRUE(s.load(2));
    GameData& data = s.gameData(2);
    s.frames(1);
    // The label comes later than the game data (a scene that shows gold after one that does not).
    platform::GameObject& label = s.engine().createObject("Coin number");
    auto& coinText = label.addComponent<platform::Text>();
    // The file is written inside the call, so it reads 30 before any frame has passed.
    data.gainGold(30);
    EXPECT_EQ(SaveSystem::LoadGold(), 30);
    s.frames(1);
    EXPECT_EQ(coinText.text, "30");
    // 30 - 45 = -15: the gold is not held at zero, and a negative amount survives the file.
    data.decreaseGold(45);
    EXPECT_EQ(SaveSystem::LoadGold(), -15);
    data.totalGold = 12; // another Part changes the field directly
    s.frames(1);
    EXPECT_EQ(coinText.text, "12");
    s.engine().destroy(label);
    s.frames(2); // no label: the refresh is skipped
    data.setLevel(4);
    data.setGloabalLevel(9);
    EXPECT_EQ(SaveSystem::LoadLevelIndex(), 4);
    EXPECT_EQ(SaveSystem::LoadGlobalLevelIndex(), 9);
}

TEST(GameData, TheResetClearsGoldLevelAndAccessoriesButNotTheGlobalLevelFile) {
    FlowScene s;
    ASSERT_TRUE(s.load(3));
    SaveSystem::saveGold(90);
    SaveSystem::saveGlobalLevel(5);
    SaveSystem::saveBougthAccesories(std::vector<int>{1, 1, 0});
    SaveSystem::saveOwnedAccesories(std::vector<int>{0, 1, 0});
    GameData& data = s.gameData(3);
    platform::GameObject& player = s.engine().createObject("Player");
    // Kept inactive until the three items are listed, so the component becomes active with its
    // list complete.
    player.setActive(false);
    auto& accessories = player.addComponent<PlayerData>();
    for (const char* name : {"Cap", "Crown", "Shades"}) {
        platform::GameObject& item = s.engine().createObject(name, &player.transform());
        accessories.acessories.push_back(&item);
    }
    player.setActive(true);
    s.frames(1);
    platform::LogCapture log;
    data.initializeAllData();
    EXPECT_TRUE(log.contains("saved"));
    EXPECT_EQ(SaveSystem::LoadGold(), 0);
    EXPECT_EQ(SaveSystem::LoadLevelIndex(), 0);
    // The field goes to 0 but the file keeps 5, so a later start-up would read 5 again.
    EXPECT_EQ(SaveSystem::LoadGlobalLevelIndex(), 5);
    EXPECT_EQ(SaveSystem::LoadBoughtAccesories(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(SaveSystem::LoadOwnedAccesories(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(data.gloabalLevelIndex, 0);
    s.frames(1);
    EXPECT_EQ(s.active(), 0);
}

} // namespace
