// A whole crowd organising with the real physics world: bodies, colliders, contacts and the freeze.

#include "CrowdFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace platform;
using namespace kit_population_tests;

namespace {

// A summary of the shown members at one moment. The two kinematic flags differ in a mixed crowd,
// where both are false or true respectively, so a test can demand that none or that the whole
// crowd is frozen.
struct Spread {
    Vec3 centroid{0};
    float farthest = 0;    // from the gathering point, on the ground plane
    float closestPair = 0; // between two members, on the ground plane
    bool allKinematic = true;
    bool anyKinematic = false;
};

// Needs a non-empty crowd to mean much: with no members the centroid stays at the origin and
// allKinematic stays true. With fewer than two, closestPair keeps the largest float.
Spread measure(const CrowdFixture& f) {
    Spread s;
    s.closestPair = std::numeric_limits<float>::max();
    const auto& shown = f.crowd->ShownPopulatedEntities();
    const Vec3 goal = f.point->transform().position();
    std::vector<Vec3> at;
    for (const auto& ref : shown) {
        const Vec3 p = ref->transform().position();
        at.push_back(p);
        // Each position is added already divided by the count, so the sum is the mean once the
        // loop ends.
        s.centroid += p / static_cast<float>(shown.size());
        // Height is left out, so a member slightly above or below the floor does not count as
        // farther away.
        s.farthest = std::max(s.farthest, glm::length(Vec2(p.x - goal.x, p.z - goal.z)));
        const bool k = ref->_rigidbody->isKinematicBody();
        s.allKinematic = s.allKinematic && k;
        s.anyKinematic = s.anyKinematic || k;
    }
    // Starting j at i + 1 visits each pair once and avoids comparing a member with itself, which
    // would give a distance of 0.
    for (std::size_t i = 0; i < at.size(); ++i)
        for (std::size_t j = i + 1; j < at.size(); ++j)
            s.closestPair = std::min(s.closestPair, glm::length(Vec2(at[i].x - at[j].x, at[i].z - at[j].z)));
    return s;
}

} // namespace

TEST(CrowdPhysics, TwentyMembersGatherAroundThePointPushApartAndFreeze) {
    CrowdFixture f(20);
    // The offset forces the crowd to travel, so a centroid near the goal cannot come from the
    // spawn positions alone.
    f.point->transform().setLocalPosition({0, 0, 1.0f}); // the crowd starts centred 1 unit away
    f.crowd->AddPopulation(20);
    ASSERT_EQ(f.shown(), 20);
    for (const auto& ref : f.crowd->ShownPopulatedEntities()) {
        const Vec3 p = ref->transform().localPosition();
        ASSERT_TRUE(std::abs(p.x) <= 0.5f && std::abs(p.z) <= 0.5f && p.y == 0.0f)
            << "appear around the root";
    }

    f.t.seconds(0.5f);
    const Spread during = measure(f);
    EXPECT_FALSE(during.anyKinematic) << "members are physics-driven while they organise";
    EXPECT_TRUE(f.crowd->_canMovePopulatedEntities);

    // The first 0.5 s is subtracted, so the total comes to the organising time plus 0.05 s.
    f.t.seconds(f.crowd->_organizeDurationInSeconds - 0.5f + 0.05f);
    const Spread after = measure(f);
    EXPECT_FALSE(f.crowd->_canMovePopulatedEntities);
    EXPECT_TRUE(after.allKinematic) << "frozen as kinematic bodies after the organising time";
    const Vec3 goal = f.point->transform().position();
    EXPECT_LT(glm::length(Vec2(after.centroid.x - goal.x, after.centroid.z - goal.z)), 0.4f)
        << "the crowd gathers around its point";
    EXPECT_LT(after.farthest, 1.6f) << "packed, not scattered";
    // Two such colliders just touching have centres 0.5 apart, so 0.35 leaves room for some
    // overlap in a pressed crowd.
    EXPECT_GT(after.closestPair, 0.35f) << "colliders (radius 0.25) keep members apart";
    for (const auto& ref : f.crowd->ShownPopulatedEntities()) {
        EXPECT_NEAR(ref->transform().position().y, 0.0f, 0.05f) << "standing on the floor";
        EXPECT_EQ(ref->transform().localScale(), Vec3(1)) << "grown in";
    }

    // Positions are copied by value and later compared exactly, since a frozen member should not
    // shift even slightly.
    std::vector<Vec3> frozen;
    for (const auto& ref : f.crowd->ShownPopulatedEntities())
        frozen.push_back(ref->transform().position());
    f.t.seconds(1.0f);
    for (std::size_t i = 0; i < frozen.size(); ++i)
        EXPECT_EQ(f.crowd->ShownPopulatedEntities()[i]->transform().position(), frozen[i]) << "stays frozen";

    // Frozen members are children of the spawn root, so they travel with the runner.
    f.runner->transform().setPosition({0, 0, 10});
    f.t.frames(2);
    EXPECT_NEAR(f.crowd->ShownPopulatedEntities()[0]->transform().position().z, frozen[0].z + 10, 1e-3f);
}
