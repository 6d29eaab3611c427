// The whole game played by the autoplayer through the screen only: every level on its own, and the
// game from a fresh data folder, title to finale, with the save files after each level and the
// analytics log's reports in order.
#include "e2e/Autoplayer.hpp"

#include "game/build/BuildManager.hpp"
#include "game/flow/GameData.hpp"
#include "game/flow/SaveSystem.hpp"
#include "platform/core/Reflection.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

using game_e2e::GameSession;
using platform::GameObject;

constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 12;
constexpr int kFinale = 13;
// Orders and draws are random, so an unlucky tower can lose a level; a player replays it.
constexpr int kAttempts = 4;

std::string describe(const play::LevelResult& r) {
    std::ostringstream o;
    o << "level " << r.buildIndex << ": served " << r.served << "/" << r.customers << ", built "
      << r.blocksBuilt << ", carried " << r.blocksCarried << ", lost " << r.lostToObstacles
      << " to obstacles and " << r.lostOther << " otherwise, " << r.throws << " throws"
      << (r.fellInSewer ? ", fell into a sewer" : "") << (r.won ? ", won" : ", lost")
      << (r.stopped.empty() ? "" : " (" + r.stopped + ")");
    return o.str();
}

class EachLevel : public ::testing::TestWithParam<int> {};

TEST_P(EachLevel, TheAutoplayerWinsIt) {
    GameSession s;
    s.launch();
    s.frames(2);
    ASSERT_TRUE(s.loadNow(GetParam()));
    s.frames(2);
    play::Autoplayer player(s);
    const std::vector<play::LevelResult> tries = player.winLevel(kAttempts);
    ASSERT_FALSE(tries.empty());
    for (const play::LevelResult& r : tries) {
        std::cout << describe(r) << "\n";
        EXPECT_TRUE(r.finished || r.fellInSewer) << describe(r);
    }
    EXPECT_TRUE(tries.back().won) << "not won in " << kAttempts << " attempts";
    EXPECT_EQ(s.active(), GetParam() + 1) << "the next-level button loads the next scene";
}

INSTANTIATE_TEST_SUITE_P(Levels, EachLevel, ::testing::Range(kFirstLevel, kLastLevel + 1),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });

/// The progression reports of the analytics log, one "status name1 name2" per report.
std::vector<std::string> progressionReports(const std::string& dataDir) {
    std::vector<std::string> out;
    std::ifstream in(std::filesystem::path(dataDir) / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        const platform::Json j = platform::Json::parse(line);
        if (j.value("event", "") != "progression") continue;
        out.push_back(j.value("status", "") + " " + j.value("name1", "") + " " + j.value("name2", ""));
    }
    return out;
}

TEST(WholeGame, TheAutoplayerPlaysFromTheTitleThroughEveryLevelToTheFinale) {
    GameSession s;
    s.launch();
    s.frames(2);
    ASSERT_EQ(s.active(), 0) << "a fresh data folder starts on the title";
    play::Autoplayer player(s);
    ASSERT_TRUE(player.playFromTitle());

    int gold = 0;
    std::vector<std::string> expected;
    for (int level = kFirstLevel; level <= kLastLevel; ++level) {
        ASSERT_EQ(s.active(), level);
        const std::vector<play::LevelResult> tries = player.winLevel(kAttempts);
        ASSERT_FALSE(tries.empty());
        // Every attempt reports its build and its run under the count of levels completed so far;
        // a fall into a sewer reloads the level before the run completes.
        const std::string name = "Level_" + std::to_string(level - kFirstLevel);
        for (const play::LevelResult& r : tries) {
            std::cout << describe(r) << "\n";
            expected.push_back("start " + name + " Stage_Build");
            expected.push_back("complete " + name + " Stage_Build");
            expected.push_back("start " + name + " Stage_Runner");
            if (r.finished) expected.push_back("complete " + name + " Stage_Runner");
            // Both results buttons bank the level's gold.
            if (r.finished) gold += r.gold;
        }
        ASSERT_TRUE(tries.back().won) << "level " << level << " not won in " << kAttempts << " attempts";
        EXPECT_EQ(SaveSystem::LoadLevelIndex(), level + 1) << "level " << level;
        EXPECT_EQ(SaveSystem::LoadGlobalLevelIndex(), level - kFirstLevel + 1) << "level " << level;
        EXPECT_EQ(SaveSystem::LoadGold(), gold) << "level " << level;
        ASSERT_TRUE(GameData::instance);
        EXPECT_EQ(GameData::instance->totalGold, gold) << "level " << level;
    }

    ASSERT_EQ(s.active(), kFinale);
    s.frames(5);
    EXPECT_NE(player.shownControl("Finale Canvas/Play Again"), nullptr);
    EXPECT_NE(player.shownControl("Finale Canvas/Shop"), nullptr);
    EXPECT_EQ(progressionReports(s.dataDir), expected);

    // The finale is no dead end: play again starts over at the first level.
    GameObject* again = player.shownControl("Finale Canvas/Play Again");
    ASSERT_NE(again, nullptr);
    s.tap(player.screenPointOf(*again));
    EXPECT_TRUE(s.runUntil([&] { return s.active() == kFirstLevel; }, 60));
}

} // namespace
