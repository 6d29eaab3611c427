/*
 * Checks a CrowdManager's lists, events and movement by acting on it and comparing the results.
 * Table-driven tests build a new CrowdFixture per case, so no state carries over. Bulk changes
 * through AddPopulation and MultiplyPopulation announce single losses, then the resulting count,
 * and can report the last death, whereas TakeHit on members announces just the losses. The
 * organising tests advance time by hand and follow _canMovePopulatedEntities, which is true while
 * members are pulled and false once they freeze. The final test covers the jump tween of one
 * member.
 */
#include "CrowdFixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

using namespace platform;
using namespace kit_population_tests;

TEST(CrowdPool, IsBuiltOnceHiddenKinematicAndUnderTheSpawnRoot) {
    CrowdFixture f(12);
    EXPECT_EQ(f.shown(), 0);
    ASSERT_EQ(f.hidden(), 12);
    for (const auto& ref : f.crowd->HiddenPopulatedEntities()) {
        PopulatedEntity* e = ref.get();
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->gameObject().activeSelf());
        EXPECT_TRUE(e->_rigidbody->isKinematicBody());
        EXPECT_EQ(e->transform().parent(), &f.spawnRoot->transform());
        EXPECT_EQ(e->PopulationManagerBase(), f.crowd);
    }
    // The count is taken once the pool exists. Asking for 30 from a pool of 12 and then removing
    // 30 drives it to both limits, where a manager that made or destroyed entities on demand would
    // change the count.
    const std::size_t objects = f.t->objectCount();
    f.crowd->AddPopulation(30);
    f.crowd->AddPopulation(-30);
    f.crowd->AddPopulation(5);
    f.t.frames(2);
    EXPECT_EQ(f.t->objectCount(), objects) << "showing and hiding never makes or removes an object";
}

// Covers both limits of the population, 0 and max. For a removal, raised holds one value per lost
// member and then the final count: 3 shown and -5 gives 2, 1, 0 for the losses and another 0 for
// the change.
TEST(CrowdPopulation, AddPopulationShowsHidesAndNotifies) {
    struct Case {
        const char* name;
        int start, max, amount;
        int shown;
        std::vector<int> raised;
        int lastDied;
        bool organises;
    };
    // A request that cannot change a limit is silent: adding zero to a full crowd or removing from
    // an empty one raises nothing and starts no organising. Adding zero below the maximum still
    // does both.
    const Case cases[] = {
        {"zero on a crowd with members", 3, 20, 0, 3, {3}, 0, true},
        {"zero on a full crowd", 20, 20, 0, 20, {}, 0, false},
        {"more than the pool holds", 10, 20, 25, 20, {20}, 0, true},
        {"removing more than are shown", 3, 20, -5, 0, {2, 1, 0, 0}, 1, true},
        {"removing from an empty crowd", 0, 20, -1, 0, {}, 0, false},
        {"adding to an empty crowd", 0, 20, 4, 4, {4}, 0, true},
        // Scene data may hold any int: the extremes saturate instead of overflowing.
        {"the largest amount", 10, 20, std::numeric_limits<int>::max(), 20, {20}, 0, true},
        {"the most negative amount", 3, 20, std::numeric_limits<int>::min(), 0, {2, 1, 0, 0}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrowdFixture f(c.max);
        f.settle(c.start);
        // The crowd must be idle here, or the check of the same flag after AddPopulation could
        // pass on organising left over from settle.
        ASSERT_FALSE(f.crowd->_canMovePopulatedEntities);
        f.crowd->AddPopulation(c.amount);
        EXPECT_EQ(f.shown(), c.shown);
        EXPECT_EQ(f.shown() + f.hidden(), c.max) << "every entity in exactly one list";
        EXPECT_EQ(f.changes, c.raised);
        EXPECT_EQ(f.lastDied, c.lastDied);
        EXPECT_EQ(f.crowd->_canMovePopulatedEntities, c.organises);
    }
}

// The product is rounded, not the difference: 5 x 1.5 = 7.5 gives 8, while rounding the 2.5 to be
// added would give 2 and end at 7.
TEST(CrowdPopulation, MultiplyRoundsHalvesToEven) {
    struct Case {
        int start;
        float ratio;
        int shown;
        std::vector<int> raised;
        int lastDied;
    };
    // An empty crowd behaves differently here than in AddPopulation: removing from it there raises
    // nothing, while multiplying it raises 0 and reports a last death.
    const Case cases[] = {
        {3, 1.5f, 4, {4}, 0},             // 4.5 goes to the even 4
        {5, 1.5f, 8, {8}, 0},             // 7.5 goes to 8
        {5, 0.5f, 2, {4, 3, 2, 2}, 0},    // 2.5 goes to 2; each loss is announced, then the change
        {5, 1.0f, 5, {5}, 0},             // nobody hidden, still notified
        {4, 0.0f, 0, {3, 2, 1, 0, 0}, 1}, // emptied
        {0, 2.0f, 0, {0}, 1},             // an empty crowd "grows" by nobody and is told so
        {5, 1e30f, 20, {20}, 0},          // a product past any int fills the pool
        {3, -1e30f, 0, {2, 1, 0, 0}, 1},  // and a negative one empties the crowd
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " x " << c.ratio);
        CrowdFixture f(20);
        f.settle(c.start);
        f.crowd->MultiplyPopulation(c.ratio);
        EXPECT_EQ(f.shown(), c.shown);
        EXPECT_EQ(f.changes, c.raised);
        EXPECT_EQ(f.lastDied, c.lastDied);
    }
}

TEST(CrowdPopulation, LosingMembersOneByOneNeverReportsTheLastDeath) {
    CrowdFixture f(5);
    f.settle(3);
    // The pointers are collected first because a hit moves its entity out of the shown list, which
    // would shift the indices during the loop. They stay valid, as losing a member hides it
    // without destroying it.
    std::vector<PopulatedEntity*> members;
    for (int i = 0; i < 3; ++i)
        members.push_back(&f.member(i));
    for (PopulatedEntity* e : members)
        e->TakeHit();
    // Three hits give three values with no closing one, and lastDied stays 0 although the crowd is
    // now empty. AddPopulation with a negative amount would add a second 0 and report the last
    // death.
    EXPECT_EQ(f.changes, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(f.lastDied, 0);
    EXPECT_EQ(f.hidden(), 5);
    EXPECT_EQ(f.crowd->HiddenPopulatedEntities().back().get(), members.back()) << "hidden in order of loss";

    // This entity is already hidden, so a second Depopulate must neither notify nor enter it twice
    // in the hidden list.
    f.crowd->Depopulate(*members[0]);
    EXPECT_EQ(f.changes.size(), 3u) << "an entity that is not shown is left alone";
    EXPECT_EQ(f.hidden(), 5);
    EXPECT_EQ(std::count(f.crowd->HiddenPopulatedEntities().begin(), f.crowd->HiddenPopulatedEntities().end(),
                         Ref<PopulatedEntity>(members[0])),
              1);
}

TEST(CrowdOrganizing, ASingleLossWhileIdleOrganisesAfterTheDelayAndFurtherLossesRestartIt) {
    CrowdFixture f(10);
    f.settle(6);
    // Index 0 is a different member at each hit, since the previous one has left the shown list.
    f.member(0).TakeHit();
    f.t.seconds(1.0f);
    EXPECT_FALSE(f.crowd->_canMovePopulatedEntities);
    f.member(0).TakeHit(); // restarts the 1.5 s delay
    // Now 2.4 s have passed since the first loss but 1.4 s since the second. Without the restart,
    // organising would have begun at 1.5 s. The next 0.2 s brings the second delay to 1.6 s, just
    // past its end.
    f.t.seconds(1.4f);
    EXPECT_FALSE(f.crowd->_canMovePopulatedEntities);
    f.t.seconds(0.2f);
    EXPECT_TRUE(f.crowd->_canMovePopulatedEntities) << "organising 1.5 s after the last loss";
    f.member(0).TakeHit();
    f.t.seconds(f.crowd->_organizeDurationInSeconds + 0.1f);
    EXPECT_FALSE(f.crowd->_canMovePopulatedEntities) << "a loss while organising schedules nothing more";
    f.t.seconds(2.0f);
    EXPECT_FALSE(f.crowd->_canMovePopulatedEntities);
}

TEST(CrowdOrganizing, AMemberInsideTheStillRadiusStaysAndOneOutsideMovesAtFullSpeedUpToIt) {
    struct Case {
        float distance;
        bool moves;
    };
    // The still radius is 0.2, so 0.19 and 0.25 bracket it closely, while 3.0 leaves room to
    // travel at a steady speed.
    for (const Case c : {Case{0.1f, false}, Case{0.19f, false}, Case{0.25f, true}, Case{3.0f, true}}) {
        SCOPED_TRACE(c.distance);
        CrowdFixture f(1, "kit/population/floating_member.json", false);
        // With one physics step per frame, the loop below sees the velocity of each step and
        // cannot miss a brief change of speed.
        f.t.runner().setStepLength(0.02f); // one physics step a frame
        const Vec3 goal{0, 1, 0};
        f.point->transform().setPosition(goal);
        f.settle(1);
        PopulatedEntity& e = f.member(0);
        const Rigidbody& body = *e._rigidbody;
        const Vec3 start = goal + Vec3(c.distance, 0, 0);
        e.transform().setPosition(start);
        // The loop runs 100 frames of 0.02 s, which is 2 s. A wait of 3 s keeps organising active
        // throughout, so a member at rest has stopped because of the radius and not because it was
        // frozen.
        f.crowd->_organizeWait.seconds = 3;
        f.crowd->StartOrganizing();
        float fastest = 0;
        bool slowedDown = false;
        for (int i = 0; i < 100; ++i) {
            f.t.frames(1);
            const float speed = glm::length(body.velocity());
            fastest = std::max(fastest, speed);
            // A speed near zero counts as standing still. Any other speed must match
            // _entityMoveSpeed, so easing in near the point would set slowedDown.
            if (speed > 1e-3f && std::abs(speed - f.crowd->_entityMoveSpeed) > 1e-3f) slowedDown = true;
        }
        ASSERT_TRUE(f.crowd->_canMovePopulatedEntities) << "still organising";
        const float distance = glm::length(body.position() - goal);
        EXPECT_LT(glm::length(body.velocity()), 1e-4f);
        if (c.moves) {
            EXPECT_NEAR(fastest, f.crowd->_entityMoveSpeed, 1e-3f);
            EXPECT_FALSE(slowedDown) << "constant speed, no easing in near the point";
            EXPECT_LT(distance, 0.2f);
            // The member stops on the first step that finds it inside the radius, so it can pass
            // the edge by one step of travel at most. At a speed of 1 that is 0.02, giving a
            // distance of at least 0.18.
            EXPECT_GE(distance, 0.2f - f.crowd->_entityMoveSpeed * 0.02f - 1e-4f) << "stops at the radius";
        } else {
            EXPECT_LT(fastest, 1e-4f);
            EXPECT_NEAR(glm::length(body.position() - start), 0.0f, 1e-4f);
        }
    }
}

TEST(CrowdOrganizing, MoveRotatedFacesTheWayOfTravelUntilTheNextOrganising) {
    CrowdFixture f(1, "kit/population/floating_member.json", false);
    f.t.runner().setStepLength(0.02f);
    f.point->transform().setPosition({0, 1, 0});
    f.settle(1);
    PopulatedEntity& e = f.member(0);
    // The member starts exactly on the organising point, so the movement that follows can come
    // from the pull towards the arena alone.
    e.transform().setPosition({0, 1, 0});
    GameObject& arena = f.t->createObject("Arena");
    arena.transform().setPosition({-4, 1, 0});
    f.crowd->MoveRotated(arena.transform(), 1.5f);
    f.t.frames(5);
    EXPECT_NEAR(glm::length(e._rigidbody->velocity()), 1.5f, 1e-3f);
    EXPECT_NEAR(glm::dot(e.Visuals()->transform().forward(), Vec3(-1, 0, 0)), 1.0f, 1e-4f);
    f.t.seconds(1.0f);
    EXPECT_TRUE(f.crowd->_canMovePopulatedEntities) << "a pull towards a target has no time limit";

    // Starting to organise must undo what MoveRotated set: the rotation flag, the speed of 1.5 and
    // the turned visuals.
    f.crowd->StartOrganizing();
    EXPECT_FALSE(f.crowd->_shouldRotate);
    EXPECT_EQ(f.crowd->_currentEntityMoveSpeed, f.crowd->_entityMoveSpeed);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(e.Visuals()->transform().rotation(), math::identity())), 1.0f, 1e-6f);
    f.t.seconds(f.crowd->_organizeDurationInSeconds + 0.1f);
    EXPECT_FALSE(f.crowd->_canMovePopulatedEntities);
    EXPECT_TRUE(e._rigidbody->isKinematicBody()) << "frozen where the organising left it";
}

TEST(PopulatedEntityJump, AJumpOnAJumpingEntitySnapsTheFirstToItsEnd) {
    CrowdFixture f(1);
    f.settle(1);
    PopulatedEntity& e = f.member(0);
    const Vec3 rest = e.transform().localPosition();
    e.Jump(2.0f, 1.0f);
    // The handle is copied so that the first hop can still be queried after the second Jump.
    const TweenHandle first = e._jumpTween;
    // Thirty frames are half of the 1 s hop, when the member is near its height of 2.
    f.t.frames(30);
    ASSERT_GT(e.transform().localPosition().y, rest.y + 1.5f) << "linear hop: near its top half-way";
    // Starting from the current height would make the ground drift upwards with each interrupted
    // hop. Finishing the first tween at once puts the member back at rest before the second
    // begins.
    e.Jump(2.0f, 1.0f);
    EXPECT_FALSE(first.isActive());
    EXPECT_NEAR(glm::length(e.transform().localPosition() - rest), 0.0f, 1e-5f) << "snapped onto its end";
    f.t.frames(30);
    EXPECT_GT(e.transform().localPosition().y, rest.y + 1.5f) << "the second hop starts from the ground";
    // Together with the 30 frames before, this makes 61, one more than the hop's 60, so rounding
    // in the summed time cannot leave the tween unfinished.
    f.t.frames(31);
    EXPECT_FALSE(e._jumpTween.isActive());
    EXPECT_NEAR(glm::length(e.transform().localPosition() - rest), 0.0f, 1e-5f);
}
