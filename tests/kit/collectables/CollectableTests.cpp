/*
 * Checks collectables against a real crowd: a gate or thrown item is entered, its effects change
 * the crowd's population, and the object goes away after a delay. RunnerScene builds the runner,
 * its crowd and the gates, and ThrownItem puts a pick-up already in flight into such a scene. Some
 * tests move the runner and let physics report the overlaps, while others call onTriggerEnter or
 * ApplyEffect directly to look at one step alone. Timed checks bracket a deadline, with one look
 * just before it and one just after.
 */
#include "kit/CrowdScene.hpp"

#include "kit/collectables/Collectable.hpp"
#include "kit/collectables/CollectableChoice.hpp"
#include "kit/collectables/CollectablePopulationEffect.hpp"
#include "kit/collectables/PopulationEffect.hpp"

#include <glm/geometric.hpp>

#include <functional>
#include <memory>
#include <string>

namespace {

using namespace kit_test;
using Vantor::Collectable;
using Vantor::CollectableChoice;
using Vantor::CollectableEffects::CollectableEffectBase;
using Vantor::CollectableEffects::CollectablePopulationEffect;
using Vantor::CollectableEffects::PopulationEffect;

/// A runner (a kinematic box carrying a crowd) at the origin, its crowd settled.
struct RunnerScene {
    // Runner box and crowd share one object, so moving the runner carries the members along. The
    // 60 frames let the members reach their places before a test moves anything.
    explicit RunnerScene(int members) {
        platform::GameObject& r = s.object("Runner", {0, 1, 0}, kRunnerLayer);
        s.body(r);
        r.addComponent<platform::BoxCollider>();
        crowd = &s.crowd(r, kAllyMember, 20, members);
        runner = &r;
        s.frames(60);
    }
    /// A gate: a trigger box with a population effect of `amount` and its Collectable, with visuals.
    Collectable& gate(const std::string& name, const platform::Vec3& at, int amount,
                      platform::Transform* parent = nullptr) {
        platform::GameObject& g = s->createObject(name, parent);
        g.transform().setPosition(at);
        auto& box = g.addComponent<platform::BoxCollider>();
        box.size = {4, 2, 1};
        box.isTrigger = true;
        // The effect goes on before the Collectable, which takes the effects it finds on its
        // object when it is created. Added later, it would be missed until SetupCollectable ran
        // again.
        g.addComponent<PopulationEffect>()._increaseAmount = amount;
        platform::GameObject& visuals = s->createObject("Visuals", &g.transform());
        auto& c = g.addComponent<Collectable>();
        c._visuals = &visuals;
        return c;
    }
    // Places the runner at the point without crossing the space between, so no other gate is
    // touched on the way. The frames that follow give physics the chance to report the new
    // overlaps.
    void moveRunnerTo(const platform::Vec3& p) {
        runner->transform().setPosition(p);
        s.frames(2);
    }

    // The scene holds the objects that the two pointers below refer to, so they must not be used
    // beyond its lifetime.
    CrowdScene s;
    CrowdManager* crowd = nullptr;
    platform::GameObject* runner = nullptr;
};

// Six colliders reach the gate together, yet its amount of 5 may count once: 5 + 5 = 10. A second
// application would already show 15.
TEST(Collectable, ARunnerAndItsMembersEnteringInOneStepCollectOnce) {
    RunnerScene rs(5);
    Collectable& g = rs.gate("Gate", {0, 1, 6}, 5);
    ASSERT_EQ(g._collectableEffects.size(), 1u) << "the effects on the object are taken when none are set";
    int collected = 0;
    listen(g.Collected, &collected, [&](Collectable* c) {
        EXPECT_EQ(c, &g);
        ++collected;
    });
    // A Ref turns false when its object is removed, so it can still be asked afterwards, when the
    // plain reference g must no longer be used.
    platform::Ref<platform::GameObject> gateObject = &g.gameObject();
    // The runner box and all five members overlap the gate from the same physics step on.
    rs.moveRunnerTo({0, 1, 6});
    EXPECT_EQ(CrowdScene::shown(*rs.crowd), 10);
    EXPECT_EQ(collected, 1);
    EXPECT_TRUE(g.IsCollected);
    EXPECT_FALSE(g._visuals->activeSelf());
    // Together with the frames of the move this stays just under 5 s, and the next 0.3 s passes
    // it.
    rs.s.seconds(4.8f);
    EXPECT_TRUE(gateObject);
    rs.s.seconds(0.3f);
    EXPECT_FALSE(gateObject) << "removed 5 s after it was collected";
    EXPECT_EQ(CrowdScene::shown(*rs.crowd), 10);
}

TEST(Collectable, AMemberCollectsForItsOwner) {
    RunnerScene rs(3);
    Collectable& g = rs.gate("Gate", {0, 1, 6}, 2);
    PopulatedEntity& m = CrowdScene::member(*rs.crowd, 0);
    platform::Collider& memberCollider = *m._collider;
    // Only a member's collider is handed in, so the gate has to find the crowd through the member:
    // 3 + 2 = 5.
    g.onTriggerEnter(memberCollider);
    EXPECT_EQ(CrowdScene::shown(*rs.crowd), 5);
}

TEST(CollectableChoice, TheFirstTouchedWinsAndTheOtherGoesInertButVisible) {
    RunnerScene rs(3);
    platform::GameObject& fork = rs.s->createObject("Fork");
    Collectable& left = rs.gate("Left", {-3, 1, 6}, 2, &fork.transform());
    Collectable& right = rs.gate("Right", {3, 1, 6}, 10, &fork.transform());
    // Added after both gates exist beneath the fork, because the choice gathers its collectables
    // when it is created.
    auto& choice = fork.addComponent<CollectableChoice>();
    ASSERT_EQ(choice._collectables.size(), 2u);

    rs.moveRunnerTo({-3, 1, 6});
    EXPECT_EQ(CrowdScene::shown(*rs.crowd), 5);
    EXPECT_FALSE(left.gameObject().activeSelf()) << "the chosen one hides at once";
    EXPECT_TRUE(right.gameObject().activeSelf());
    EXPECT_TRUE(right._visuals->activeSelf());
    // The losing gate counts as collected although its object and visuals stay active. Without
    // that mark, the second move would raise the crowd from 5 to 15.
    EXPECT_TRUE(right.IsCollected);

    rs.moveRunnerTo({3, 1, 6});
    EXPECT_EQ(CrowdScene::shown(*rs.crowd), 5) << "the other gate is inert";
}

TEST(CollectableEffects, AddAndMultiply) {
    struct Case {
        const char* name;
        std::function<CollectableEffectBase&(platform::GameObject&)> make;
        int expected;
        int raises; // each single loss is announced, then the change as a whole
    };
    const Case cases[] = {
        {"pick-up multiplying by 0 does nothing",
         [](platform::GameObject& o) -> CollectableEffectBase& {
             auto& e = o.addComponent<CollectablePopulationEffect>();
             e._useMultiply = true;
             e._multiplyRatio = 0;
             return e;
         },
         6, 0},
        {"gate multiplying by 0 empties the crowd",
         [](platform::GameObject& o) -> CollectableEffectBase& {
             // The gate accepts a ratio of 0 where the pick-up ignores it. Six single losses and
             // the change as a whole make 7 raises.
             auto& e = o.addComponent<PopulationEffect>();
             e._useMultiply = true;
             e._multiplyRatio = 0;
             return e;
         },
         0, 7},
        {"pick-up multiplying by its default 1.5",
         [](platform::GameObject& o) -> CollectableEffectBase& {
             // 6 * 1.5 = 9. A gain is announced once, however many members join.
             auto& e = o.addComponent<CollectablePopulationEffect>();
             e._useMultiply = true;
             return e;
         },
         9, 1},
        {"pick-up adding its default 1",
         [](platform::GameObject& o) -> CollectableEffectBase& {
             return o.addComponent<CollectablePopulationEffect>();
         },
         7, 1},
        {"gate multiplying by its default 2",
         [](platform::GameObject& o) -> CollectableEffectBase& {
             auto& e = o.addComponent<PopulationEffect>();
             e._useMultiply = true;
             return e;
         },
         12, 1},
        {"gate removing",
         [](platform::GameObject& o) -> CollectableEffectBase& {
             // A negative amount removes members: 6 - 2 = 4, with two single losses and one final
             // raise making 3.
             auto& e = o.addComponent<PopulationEffect>();
             e._increaseAmount = -2;
             return e;
         },
         4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunnerScene rs(6);
        int raises = 0;
        // Listening starts after the crowd has settled, so raises from filling it are not counted.
        // The scene is new for each case, so the starting size is 6 every time.
        listen(rs.crowd->PopulationChanged, &raises, [&](int) { ++raises; });
        CollectableEffectBase& effect = c.make(rs.s->createObject("Effect"));
        effect.ApplyEffect(*rs.crowd);
        EXPECT_EQ(CrowdScene::shown(*rs.crowd), c.expected);
        EXPECT_EQ(raises, c.raises);
    }
}

/// A thrown stack item: a collectable trigger carrying a population pick-up.
struct ThrownItem {
    explicit ThrownItem(RunnerScene& rs) {
        platform::GameObject& o = rs.s->createObject("Item");
        o.transform().setPosition({0, 1, 20});
        auto& box = o.addComponent<platform::BoxCollider>();
        box.size = platform::Vec3(0.5f);
        box.isTrigger = true;
        // As with a gate, the effect comes before the Collectable so that the latter finds it on
        // creation.
        effect = &o.addComponent<CollectablePopulationEffect>();
        collectable = &o.addComponent<Collectable>();
        object = &o;
        // The argument is an offset from where the item is, not a target: from (0, 1, 20) it lands
        // at (2, 1, 28). The item's ten seconds also start here.
        effect->Throw({2, 0, 8});
    }
    CollectablePopulationEffect* effect = nullptr;
    Collectable* collectable = nullptr;
    platform::Ref<platform::GameObject> object;
};

TEST(CollectablePopulationEffect, AThrownItemLandsAheadAndGoesAfterTenSeconds) {
    RunnerScene rs(1);
    ThrownItem item(rs);
    rs.s.seconds(1.25f);
    EXPECT_GT(item.object->transform().position().y, 1.5f) << "in flight, up to 2 units high";
    rs.s.seconds(1.4f);
    const platform::Vec3 landed = item.object->transform().position();
    EXPECT_NEAR(landed.x, 2, 1e-3);
    EXPECT_NEAR(landed.y, 1, 1e-3);
    EXPECT_NEAR(landed.z, 28, 1e-3);
    // 1.25 + 1.4 + 7.2 = 9.85 s since the throw, so the item is still there. The next 0.3 s takes
    // it to 10.15 s.
    rs.s.seconds(7.2f);
    EXPECT_TRUE(item.object);
    rs.s.seconds(0.3f);
    EXPECT_FALSE(item.object);
}

TEST(CollectablePopulationEffect, AnItemPickedUpInFlightStopsAndFollowsItsCollectable) {
    RunnerScene rs(1);
    ThrownItem item(rs);
    rs.s.seconds(1);
    item.collectable->onTriggerEnter(*rs.runner->getComponent<platform::BoxCollider>());
    EXPECT_EQ(CrowdScene::shown(*rs.crowd), 2);
    // Both tweens have to end on pick-up: the flight would carry the item on, and the throw's own
    // removal would run beside the collectable's.
    EXPECT_FALSE(item.effect->_jumpTween.isActive());
    EXPECT_FALSE(item.effect->_destroyTween.isActive());
    const platform::Vec3 caught = item.object->transform().position();
    rs.s.seconds(1);
    EXPECT_LT(glm::length(item.object->transform().position() - caught), 1e-5f) << "the flight was stopped";
    // 4.9 s after the pick-up here and 5.1 s after the next step. That is about 6.1 s after the
    // throw, well short of its ten seconds, so the removal must come from the collection.
    rs.s.seconds(3.9f);
    EXPECT_TRUE(item.object);
    rs.s.seconds(0.2f);
    EXPECT_FALSE(item.object) << "gone 5 s after collection";
}

TEST(Collectable, SetupTakesTheEffectsAndWantsATrigger) {
    CrowdScene s;
    platform::GameObject& o = s->createObject("Gate");
    o.addComponent<platform::BoxCollider>();
    auto& c = o.addComponent<Collectable>();
    // The effects arrive after the Collectable, so its creation found none and the explicit setup
    // call has to gather them.
    o.addComponent<PopulationEffect>();
    o.addComponent<CollectablePopulationEffect>();
    platform::LogCapture log;
    c.SetupCollectable();
    EXPECT_EQ(c._collectableEffects.size(), 2u);
    EXPECT_TRUE(log.contains("You need to have at least one collider with isTrigger enabled!"));
    // The first warning contains the word searched for below, so it must be cleared before the
    // second call is judged.
    log.clear();
    o.getComponent<platform::BoxCollider>()->isTrigger = true;
    c.SetupCollectable();
    EXPECT_FALSE(log.contains("isTrigger"));
}

} // namespace
