// The balance runs behind scripts/balance: the autoplayer plays every level many times, with
// different seeds and skills, one attempt each, and writes what each attempt came to as JSON lines.
// Disabled in the normal suite (it plays hundreds of levels); scripts/balance runs it, sharded.
#include "e2e/Autoplayer.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Reflection.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

struct SkillLevel {
    const char* name;
    play::Skill skill;
};

// From a player who steers exactly and at once, to one whose aim wanders half a lane and who
// reacts a third of a second late.
const SkillLevel kSkills[] = {
    {"steady", {0.0f, 0.0f, 1}},
    {"casual", {0.25f, 0.2f, 1}},
    {"clumsy", {0.5f, 0.35f, 1}},
};

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

class BalanceLevel : public ::testing::TestWithParam<int> {};

TEST_P(BalanceLevel, DISABLED_PlaysTheLevelWithEverySkillAndSeed) {
    const char* out = std::getenv("BALANCE_OUT");
    ASSERT_NE(out, nullptr) << "set BALANCE_OUT to the JSON lines file to append to";
    const int runs = envInt("BALANCE_RUNS", 10);
    std::ofstream file(out, std::ios::app);
    for (const SkillLevel& skill : kSkills) {
        for (int run = 0; run < runs; ++run) {
            platform::LogCapture quiet;
            quiet.silence(true);
            game_e2e::GameSession s;
            const std::uint64_t seed = 1000 + static_cast<std::uint64_t>(run) * 7919;
            s.engine().random().seed(seed);
            s.launch();
            s.frames(2);
            ASSERT_TRUE(s.loadNow(GetParam()));
            s.frames(2);
            play::Skill k = skill.skill;
            k.seed = static_cast<std::uint32_t>(seed);
            play::Autoplayer player(s, k);
            const play::LevelResult r = player.playLevel();
            const platform::Json line = {
                {"level", GetParam()},
                {"skill", skill.name},
                {"seed", seed},
                {"won", r.won},
                {"finished", r.finished},
                {"served", r.served},
                {"customers", r.customers},
                {"gold", r.gold},
                {"built", r.blocksBuilt},
                {"carried", r.blocksCarried},
                {"lostToObstacles", r.lostToObstacles},
                {"lostOther", r.lostOther},
                {"obstacleHits", r.obstacleHits},
                {"throws", r.throws},
                {"sewer", r.fellInSewer},
                {"seconds", r.seconds},
                {"stopped", r.stopped},
            };
            file << line.dump() << "\n" << std::flush;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BalanceLevel, ::testing::Range(1, 13),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });

} // namespace
