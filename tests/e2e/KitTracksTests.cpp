// The kit program's tracks played to their end through a finger on the screen.
#include "e2e/KitTrack.hpp"

#include "kit/modifiers/Projectile.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

#include <algorithm>

namespace {

using kit_e2e::KitTrack;
using kit_e2e::Route;

constexpr int kMaxFrames = 60 * 60;

// Track 1: 5 runners; a pair of gates "+10" | "x2", a roller on the left, a pair "x2" | "-5",
// traps on one side or the other, a pit on the left, a wearing slider and a "+8" gate before the
// finish. The route takes the left gate of each pair and steers around the traps.
TEST(KitTrackGates, TheLeftGatesGiveFifteenThenThirtyAndTheRunEndsAtTheFinish) {
    KitTrack k(1);
    platform::LogCapture log;
    k.frames(30);
    EXPECT_EQ(k.shown(), 5);
    EXPECT_FLOAT_EQ(k.runnerPosition().z, 0) << "the runner waits for the first press";

    k.follow(Route{{0, -1.85f}, {13, 1.4f}, {23.5f, -1.85f}, {52, 1.9f}, {65, 0}});
    k.press();
    ASSERT_TRUE(k.runUntil([&] { return k.runnerPosition().z > 15; }, kMaxFrames));
    EXPECT_EQ(k.shown(), 15) << "5 + 10, and the other gate of the pair stays shut";
    ASSERT_TRUE(k.runUntil([&] { return k.runnerPosition().z > 33; }, kMaxFrames));
    EXPECT_EQ(k.shown(), 30) << "15 x 2, no loss to the roller";

    ASSERT_TRUE(k.runUntil([&] { return log.contains("track complete"); }, kMaxFrames));
    const int atFinish = k.shown();
    EXPECT_GT(atFinish, 20) << "the route loses a few to the slider at most";
    EXPECT_LE(atFinish, 38);
    const float z = k.runnerPosition().z;
    k.frames(90);
    EXPECT_NEAR(k.runnerPosition().z, z, 0.05f) << "the finish line stops the runner";
    EXPECT_TRUE(k.shownInScene("HUD/CompletePanel"));
    EXPECT_FALSE(k.shownInScene("HUD/GameOverPanel"));
    EXPECT_EQ(k.shown(), atFinish);
}

// Track 2: 10 runners; "x3" | "+5", a battle against 12, "x2" | "+5", a battle against 24, a "+5"
// gate and the finish. Members trade one for one, so the left route wins both battles with 18 and
// then 12 left; the right route goes into the second battle with 8 and loses the crowd.
TEST(KitTrackBattles, TheLeftRouteWinsBothBattlesWithTheDifference) {
    KitTrack k(2);
    platform::LogCapture log;
    k.frames(30);
    k.follow(Route{{0, -1.85f}});
    k.press();
    ASSERT_TRUE(k.runUntil([&] { return log.count("battle won") == 1; }, kMaxFrames));
    EXPECT_EQ(k.shown(), 30 - 12);
    ASSERT_TRUE(k.runUntil([&] { return log.count("battle won") == 2; }, kMaxFrames));
    EXPECT_EQ(k.shown(), 36 - 24);
    EXPECT_EQ(k.engine().find("Battle 1"), nullptr) << "a won battle removes its trigger";
    ASSERT_TRUE(k.runUntil([&] { return log.contains("track complete"); }, kMaxFrames));
    EXPECT_EQ(k.shown(), 12 + 5);
    EXPECT_FALSE(log.contains("battle lost"));
    k.frames(90);
    EXPECT_TRUE(k.shownInScene("HUD/CompletePanel"));
}

TEST(KitTrackBattles, TheRightRouteLosesTheSecondBattleAndTheGameIsOver) {
    KitTrack k(2);
    platform::LogCapture log;
    k.frames(30);
    k.follow(Route{{0, 1.85f}});
    k.press();
    ASSERT_TRUE(k.runUntil([&] { return log.count("battle won") == 1; }, kMaxFrames));
    EXPECT_EQ(k.shown(), 15 - 12);
    ASSERT_TRUE(k.runUntil([&] { return log.contains("battle lost"); }, kMaxFrames));
    EXPECT_EQ(k.shown(), 0);
    EXPECT_NE(k.engine().find("Battle 2"), nullptr) << "the trigger and its survivors stay";
    ASSERT_TRUE(k.runUntil([&] { return k.shownInScene("HUD/GameOverPanel"); }, 3 * 60))
        << "the game-over panel follows the lost crowd after 2 s";
    EXPECT_TRUE(log.contains("Panel showed"));
    EXPECT_EQ(k.engine().time().timeScale, 0) << "the game pauses under the panel";
    EXPECT_FALSE(log.contains("track complete"));
}

// Track 5: 8 shooters; rows of crates, "+" and "x2" | "-" gates, a big crate and the finish, with
// nothing to shoot past it. The route keeps to the middle and takes the left pair's "x2".
TEST(KitTrackShooting, ShotsEndAtTheFinishDecksWallAndNoneIsFiredAfterTheCrossing) {
    KitTrack k(5);
    platform::LogCapture log;
    k.follow(Route{{0, 0}, {20, -1.85f}, {55, 0}});
    k.press();
    const auto inFlight = [&] { return k.engine().findObjectsOfType<Vantor::Projectile>(); };
    const platform::GameObject* finish = k.engine().find("Finish");
    ASSERT_NE(finish, nullptr);
    const float wallZ = finish->transform().position().z + 6.1f;
    float furthest = 0;
    bool shotAtTheEnd = false;
    ASSERT_TRUE(k.runUntil(
        [&] {
            for (const Vantor::Projectile* p : inFlight()) {
                furthest = std::max(furthest, p->transform().position().z);
                shotAtTheEnd |= p->transform().position().z > wallZ - 8;
            }
            return log.contains("track complete");
        },
        kMaxFrames));
    EXPECT_TRUE(shotAtTheEnd) << "the crowd shot on towards the finish";
    EXPECT_LT(furthest, wallZ + 0.5f) << "a shot flew on past the wall at the end of the finish deck";

    k.frames(30);
    EXPECT_TRUE(inFlight().empty()) << "half a second after the crossing the last shots have met the wall";
    int shotAfter = 0;
    for (int frame = 0; frame < 120; ++frame) {
        k.frames(1);
        shotAfter += inFlight().empty() ? 0 : 1;
    }
    EXPECT_EQ(shotAfter, 0) << "frames with shots in the air: the crowd shoots on after the finish";
}

} // namespace
