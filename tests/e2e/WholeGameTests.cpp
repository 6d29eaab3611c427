// The whole game played by the autoplayer through the screen only.
#include "e2e/Autoplayer.hpp"

#include "game/build/BuildManager.hpp"

#include <gtest/gtest.h>

#include <iostream>

namespace {

using game_e2e::GameSession;

class EachLevel : public ::testing::TestWithParam<int> {};

TEST_P(EachLevel, TheAutoplayerWinsIt) {
    GameSession s;
    s.launch();
    s.frames(2);
    ASSERT_TRUE(s.loadNow(GetParam()));
    s.frames(2);
    play::Autoplayer p(s);
    const std::vector<play::LevelResult> tries = p.winLevel(3);
    for (const auto& r : tries)
        std::cout << "level " << r.buildIndex << ": served " << r.served << "/" << r.customers << " built "
                  << r.blocksBuilt << " carried " << r.blocksCarried << " obstacle losses "
                  << r.lostToObstacles << " other losses " << r.lostOther << " throws " << r.throws
                  << " sewer " << r.fellInSewer << " won " << r.won << " " << r.stopped << " " << r.seconds
                  << "s\n";
    ASSERT_FALSE(tries.empty());
    EXPECT_TRUE(tries.back().won);
}

INSTANTIATE_TEST_SUITE_P(Levels, EachLevel, ::testing::Range(1, 13),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });

} // namespace
