// The crowd constrainer: a limit that shrinks by the crowd's half-width, following population
// changes 0.3 s after the last one.

#include "RunnerFixture.hpp"

#include "kit/locomotion/CrowdMovementConstrainer.hpp"

#include <gtest/gtest.h>

namespace kit_locomotion_tests {
namespace {

using Vantor::Locomotion::CrowdMovementConstrainer;

// Exercises the crowd-aware limit both through a whole runner and on a bare object. The fixture
// registers the limit as an asset first, then hands it to the mover while the runner is still
// inactive, so the wiring is in place when the runner wakes. Tests then change the population,
// advance engine time and read the resulting box from the limit. One test skips the engine, sets
// the box by hand and checks the constrained motion alone.
struct CrowdLimitFixture : RunnerFixture {
    CrowdMovementConstrainer* limit = nullptr;
    explicit CrowdLimitFixture(int startingCount = 0) {
        auto asset = std::make_unique<CrowdMovementConstrainer>();
        asset->_xLimit = 3;
        limit = &static_cast<CrowdMovementConstrainer&>(
            t->assets().add("kit/locomotion/crowd-limit.json", std::move(asset)));
        buildPlayer(20, startingCount, [&] {
            mover->_shouldConstrainMovement = true;
            mover->_movementConstrainer = limit;
        });
    }
};

TEST(CrowdMovementConstrainer, FollowsTheCrowdManagerOfItsRunnerAndLetsGoWhenUnloaded) {
    CrowdLimitFixture f;
    EXPECT_EQ(f.limit->_crowdManager.get(), f.crowd);
    EXPECT_EQ(f.crowd->PopulationChanged.count(), 1u);
    f.limit->onDisable();
    EXPECT_EQ(f.crowd->PopulationChanged.count(), 0u);
}

TEST(CrowdMovementConstrainer, RecomputesTheCrowdBoxOnce0Point3SecondsAfterTheLastChange) {
    CrowdLimitFixture f;
    f.t.frames(1);
    f.crowd->AddPopulation(5);
    f.t.seconds(0.2f);
    f.crowd->AddPopulation(5); // restarts the wait
    // By now 0.45 s have passed since the first change but only 0.25 s since the second, so the
    // box must still be empty. The next 0.1 s brings the second wait to 0.35 s, past the 0.3 s
    // delay.
    f.t.seconds(0.25f);
    EXPECT_EQ(f.limit->_movableBounds.extents, Vec3(0));
    f.t.seconds(0.1f);
    const Bounds box = f.limit->_movableBounds;
    EXPECT_GT(box.extents.x, 0.05f);
    // The box holds the crowd manager's position and every shown member as they stood then.
    EXPECT_TRUE(box.contains(f.crowd->transform().position()));
    Bounds expected{f.crowd->transform().position(), Vec3(0)};
    for (const auto& m : f.crowd->ShownPopulatedEntities())
        expected.encapsulate(m->transform().position());
    EXPECT_LE(std::abs(expected.extents.x - box.extents.x), 0.5f); // members kept organising since
}

struct CrowdLimitCase {
    float halfWidth;
    float positionX;
    float motionX;
    float expectedX;
};

TEST(CrowdMovementConstrainer, TheLimitShrinksByTheCrowdHalfWidth) {
    CrowdMovementConstrainer limit;
    limit._xLimit = 3;
    // With a limit of 3 and a half-width of 1 the runner is held beyond 2: at 2.1 a move of +0.1
    // becomes 0, at 1.9 it passes whole. Moving back inwards passes even from outside.
    const CrowdLimitCase cases[] = {
        {0, 3.1f, 0.1f, 0},    {0, 2.9f, 0.1f, 0.1f}, {0, 3.1f, -0.1f, -0.1f}, {1, 2.1f, 0.1f, 0},
        {1, 1.9f, 0.1f, 0.1f}, {1, -2.1f, -0.1f, 0},  {1, -2.1f, 0.1f, 0.1f},  {1, -1.9f, -0.1f, -0.1f},
    };
    for (const CrowdLimitCase& c : cases) {
        // The centre sits at x = 5, outside the limit, so the expected results hold only if the
        // half-width alone is taken from the box.
        limit._movableBounds = {Vec3(5, 0, 5), Vec3(c.halfWidth, 2, 2)};
        const Vec3 out = limit.GetConstrainedMotion({c.motionX, -0.1f, 0.2f}, {c.positionX, 0, 0});
        EXPECT_FLOAT_EQ(out.x, c.expectedX) << "half width " << c.halfWidth << " at " << c.positionX;
        EXPECT_FLOAT_EQ(out.z, 0.2f);
    }
}

TEST(CrowdMovementConstrainer, AnEmptiedCrowdShrinksTheBoxToTheManagersPoint) {
    CrowdLimitFixture f(6);
    f.t.seconds(0.5f);
    // The box has to be non-empty first, or the zero extents expected later would prove nothing.
    ASSERT_GT(f.limit->_movableBounds.extents.x, 0.0f);
    f.crowd->AddPopulation(-6);
    f.t.seconds(0.35f);
    EXPECT_EQ(f.limit->_movableBounds.extents, Vec3(0));
    EXPECT_EQ(f.limit->_movableBounds.center, f.crowd->transform().position());
}

TEST(CrowdMovementConstrainer, RemovingTheRunnerCancelsAPendingRecomputation) {
    CrowdLimitFixture f;
    f.t.frames(1);
    f.crowd->AddPopulation(4);
    // The runner goes while the 0.3 s wait is still running; waiting 0.5 s afterwards shows that
    // the box stays empty.
    f.t->destroy(*f.runner);
    f.t.frames(1);
    EXPECT_FALSE(f.limit->_delayedCall.isActive());
    f.t.seconds(0.5f);
    EXPECT_EQ(f.limit->_movableBounds.extents, Vec3(0));
}

} // namespace
} // namespace kit_locomotion_tests
