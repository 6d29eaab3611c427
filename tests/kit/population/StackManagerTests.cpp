/*
 * Checks how a StackManager shows, loses, throws and lines up its items. StackFixture creates and
 * initialises the manager, then records its three events, and build gives a settled chain with
 * empty recorders. The hit tests follow an item and its followers from the shown list to the
 * hidden one, with thrown copies appearing at the followers' places. The population tests cover
 * bulk changes, which notify once. The chain tests advance frames and compare item positions and
 * rotations with the manager's.
 */
#include "kit/Kit.hpp"
#include "kit/collectables/CollectablePopulationEffect.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "kit/population/StackManager.hpp"
#include "platform/core/Template.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/tween/TweenModule.hpp"
#include "support/TestEngine.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;
using testing_support::TestEngine;
using Vantor::CollectableEffects::CollectablePopulationEffect;
using Vantor::PopulatedEntity::PopulatedEntity;
using Vantor::PopulationManagers::StackManager;

namespace {

struct StackFixture {
    TestEngine t{testing_support::fixturesDir()};
    GameObject* runner = nullptr;
    StackManager* stack = nullptr;
    std::vector<int> changes;
    std::vector<PopulatedEntity*> disabled;
    int lastDied = 0;

    explicit StackFixture(int maxPopulation = 10, bool throwing = false) {
        installPhysics(t.engine());
        installTweens(t.engine());
        Vantor::registerKit(t.engine());
        runner = &t->createObject("Runner");
        // Away from the origin, an item shown at the manager cannot be confused with one left at a
        // default position.
        runner->transform().setPosition({2, 0, 1});
        // The root is not a child of the runner, so moving or turning the runner does not carry
        // the items along. Their following has to come from the manager.
        GameObject& root = t->createObject("Items");
        stack = &runner->addComponent<StackManager>();
        stack->maxPopulationCount = maxPopulation;
        stack->populatedEntityPrefab = t->assets().load<Template>("kit/population/stack_item.json");
        stack->_collectableEntityPrefab = t->assets().load<Template>("kit/population/thrown_item.json");
        stack->instantiateRoot = &root;
        // Set before Initialize, because the copies to throw are made with the pool when throwing
        // is already on.
        stack->_shouldThrowLostCollectable = throwing;
        stack->Initialize();
        const void* me = this;
        stack->PopulationChanged.subscribe(me, Event<int>::Handler([this](int n) { changes.push_back(n); }));
        stack->PopulatedEntityDisabled.subscribe(
            me, Event<PopulatedEntity&>::Handler([this](PopulatedEntity& e) { disabled.push_back(&e); }));
        stack->OnLastEntityDied.listeners.subscribe(me, Event<>::Handler([this] { ++lastDied; }));
    }

    int shown() const { return static_cast<int>(stack->ShownPopulatedEntities().size()); }
    PopulatedEntity& item(int i) const {
        return *stack->ShownPopulatedEntities()[static_cast<std::size_t>(i)];
    }
    // Returns a snapshot in chain order. It keeps its contents when a hit changes the shown list,
    // so tests can compare before and after.
    std::vector<PopulatedEntity*> chain() const {
        std::vector<PopulatedEntity*> out;
        for (const auto& r : stack->ShownPopulatedEntities())
            out.push_back(r.get());
        return out;
    }
    void build(int n) {
        stack->AddPopulation(n);
        // The items appear together at the manager and need these frames to spread out, which
        // gives the followers distinct positions to be thrown from.
        t.frames(30);
        changes.clear();
        disabled.clear();
        lastDied = 0;
    }
};

} // namespace

// The hit index splits the chain: with 5 items and a hit on index 2, items 0 and 1 stay, 2 to 4
// are lost, and the 2 followers are thrown. A hit on the last item throws none.
TEST(StackHits, AHitKnocksOffTheItemAndEveryItemBehindIt) {
    struct Case {
        const char* name;
        int hit;
        bool throwing;
        int thrown;
        bool throwingFromTheStart; // the copies to throw are made with the pool, none in the hit
    };
    for (const Case c :
         {Case{"third of five, throwing", 2, true, 2, false}, Case{"third of five", 2, false, 0, false},
          Case{"last of five, throwing", 4, true, 0, false},
          Case{"first of five, throwing", 0, true, 4, false},
          Case{"first of five, throwing made ready", 0, true, 4, true},
          Case{"third of five, throwing made ready", 2, true, 2, true}}) {
        SCOPED_TRACE(c.name);
        StackFixture f(10, c.throwingFromTheStart);
        // Throwing may be switched on only now, after Initialize, which covers the case where no
        // copies were made ahead.
        f.stack->_shouldThrowLostCollectable = c.throwing;
        f.build(5);
        const std::size_t rootsBefore = f.t->roots(Region::Scene).size();
        const std::vector<PopulatedEntity*> before = f.chain();
        std::vector<Vec3> followers;
        // Starts one past the hit item, because that item is lost but not thrown. Positions are
        // saved now, before the hit hides the items.
        for (std::size_t i = static_cast<std::size_t>(c.hit) + 1; i < before.size(); ++i)
            followers.push_back(before[i]->transform().position());

        f.item(c.hit).TakeHit();

        const std::vector<PopulatedEntity*> lost(before.begin() + c.hit, before.end());
        EXPECT_EQ(f.disabled, lost) << "hidden front to back, one event each";
        EXPECT_EQ(f.chain(), std::vector<PopulatedEntity*>(before.begin(), before.begin() + c.hit));
        const auto& hidden = f.stack->HiddenPopulatedEntities();
        // Guards the unsigned subtraction below, which would wrap if the hidden list were shorter
        // than the lost one.
        ASSERT_GE(hidden.size(), lost.size());
        // Compares the tail of the hidden list. From a pool of 10 with 5 shown, losing 3 leaves 8
        // hidden, so the lost items sit at indices 5, 6 and 7.
        for (std::size_t i = 0; i < lost.size(); ++i)
            EXPECT_EQ(hidden[hidden.size() - lost.size() + i].get(), lost[i]) << "appended in the order lost";
        if (c.throwingFromTheStart) {
            EXPECT_EQ(f.t->roots(Region::Scene).size(), rootsBefore) << "thrown copies were made ahead";
        }
        EXPECT_TRUE(f.changes.empty()) << "a hit raises no PopulationChanged";
        // Holds even when the first item is hit and the whole chain goes: a hit does not report
        // the last death, unlike a bulk removal.
        EXPECT_EQ(f.lastDied, 0);
        const auto throws = f.t->findObjectsOfType<CollectablePopulationEffect>();
        ASSERT_EQ(static_cast<int>(throws.size()), c.thrown) << "only the followers are thrown";
        for (std::size_t i = 0; i < throws.size(); ++i)
            EXPECT_EQ(throws[i]->transform().position(), followers[i])
                << "thrown from where the follower was";
        if (c.thrown > 0) {
            // Long enough for the throw to finish, so the position read next is the landing point.
            f.t.seconds(2.6f);
            const Vec3 landed = throws[0]->transform().position();
            EXPECT_NEAR(landed.z - followers[0].z, 8.0f, 1e-3f) << "8 units ahead of the runner";
            EXPECT_LE(std::abs(landed.x - followers[0].x), 2.0f + 1e-3f) << "up to 2 units sideways";
        }
    }
}

TEST(StackHits, AnItemThatIsNotShownIsLeftAlone) {
    StackFixture f;
    f.build(3);
    // The reference remains usable after the hit, since a lost item is hidden and not destroyed.
    PopulatedEntity& last = f.item(2);
    last.TakeHit();
    f.disabled.clear();
    f.stack->Depopulate(last);
    EXPECT_TRUE(f.disabled.empty());
    EXPECT_EQ(f.shown(), 2);
    // Shown and hidden must still add up to the pool of 10. A second entry for the same item would
    // make it 11.
    EXPECT_EQ(f.shown() + static_cast<int>(f.stack->HiddenPopulatedEntities().size()), 10);
}

TEST(StackPopulation, AddingAndRemovingTwo) {
    StackFixture f;
    f.stack->AddPopulation(2);
    EXPECT_EQ(f.changes, std::vector<int>{2}) << "one notification for the whole change";
    ASSERT_EQ(f.shown(), 2);
    for (PopulatedEntity* e : f.chain()) {
        EXPECT_EQ(e->transform().position(), f.runner->transform().position()) << "shown at the manager";
        EXPECT_TRUE(e->gameObject().activeSelf());
    }
    f.t.frames(30);
    const std::vector<PopulatedEntity*> items = f.chain();
    f.changes.clear();
    // Bulk removal works from the end of the chain, so the order is the reverse of a hit's. It
    // raises one PopulationChanged with the final count and does report the last death.
    f.stack->AddPopulation(-2);
    EXPECT_EQ(f.disabled, (std::vector<PopulatedEntity*>{items[1], items[0]}))
        << "the last item, then the first";
    EXPECT_EQ(f.changes, std::vector<int>{0});
    EXPECT_EQ(f.lastDied, 1);
}

TEST(StackChain, ItemsLineUpAheadOfTheManagerAndTheFirstFacesBack) {
    StackFixture f;
    f.runner->transform().setEulerAngles({0, 90, 0}); // forward is +x
    f.stack->AddPopulation(4);
    f.t.frames(1);
    EXPECT_EQ(f.item(0).transform().position(), f.runner->transform().position())
        << "the first frame with items only records where the manager is";
    f.t.frames(120);
    const Vec3 p = f.runner->transform().position();
    const Vec3 forward = f.runner->transform().forward();
    // Items stand 1 unit apart, beginning 1 unit ahead. With the manager at (2, 0, 1) facing +x,
    // the fourth belongs at (6, 0, 1).
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(glm::length(f.item(i).transform().position() - (p + forward * float(i + 1))), 0.0f, 1e-3f)
            << "item " << i;
    EXPECT_NEAR(glm::dot(f.item(0).transform().forward(), -forward), 1.0f, 1e-4f)
        << "with a decreaser of 0 the first item looks back at the manager";
}

TEST(StackChain, FollowersTurnTowardsTheItemBeforeThemAtTheirRotationSpeed) {
    StackFixture f;
    f.stack->AddPopulation(2);
    // Both items must be aligned before the manager turns, or the remainder of the half turn would
    // be added to the angle measured below.
    f.t.seconds(5.0f); // the follower starts half a turn away from the first item
    f.runner->transform().setEulerAngles({0, 90, 0});
    f.t.frames(1);
    const float behind = math::angle(f.item(1).transform().rotation(), f.item(0).transform().rotation());
    // The first item takes the new direction at once, while the follower gets one frame of 1/60 s.
    // At 60 degrees a second it would turn by 1 and still be 89 behind.
    EXPECT_NEAR(behind, 90.0f - f.stack->_rotationSpeed / 60.0f, 0.05f);
    f.t.seconds(2.1f);
    EXPECT_NEAR(math::angle(f.item(1).transform().rotation(), f.item(0).transform().rotation()), 0.0f, 0.01f);
}

TEST(StackChain, SmoothingSpeedOutsideItsRangeActsAsTheNearestEnd) {
    // How far the second item trails its target a few frames into a sideways swerve.
    auto lagWith = [](float smoothing) {
        // A new stack per call gives each smoothing value the same starting state, so differences
        // in lag come from the smoothing alone.
        StackFixture f;
        f.stack->_movementSmoothingSpeed = smoothing;
        f.stack->AddPopulation(2);
        f.t.frames(60);
        // Three frames of 0.2 move the manager 0.6 sideways. The lag is read straight after,
        // before the second item has time to catch up.
        for (int i = 0; i < 3; ++i) {
            f.runner->transform().setPosition(f.runner->transform().position() + Vec3(0.2f, 0, 0));
            f.t.frames(1);
        }
        // The second item aims 1 unit ahead of the first along the manager's forward direction.
        const Vec3 target = f.item(0).transform().position() + f.runner->transform().forward();
        return glm::length(f.item(1).transform().position() - target);
    };
    const float tight = lagWith(1.0f), loose = lagWith(0.0f);
    // If both ends lagged equally, the two equality checks below would pass whether or not the
    // value was limited to its range.
    EXPECT_GT(loose, tight + 0.05f) << "the test swerve must tell the two ends apart";
    EXPECT_FLOAT_EQ(lagWith(5.0f), tight);
    EXPECT_FLOAT_EQ(lagWith(-1.0f), loose);
    const float middle = lagWith(0.5f);
    EXPECT_GT(middle, tight);
    EXPECT_LT(middle, loose);
}
