#pragma once
// A headless engine with input, physics, tweens and the kit's types (one physics step per frame, so
// step counts are exact), and builders for crowds whose pooled members come from the templates under
// tests/fixtures/kit/battle/. Members sit on their own layer, which does not meet the runner's, so
// a runner's capsule never shoves its own crowd.

#include "support/TestEngine.hpp"

#include "kit/Kit.hpp"
#include "kit/population/CrowdManager.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Template.hpp"
#include "platform/input/InputModule.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/tween/TweenModule.hpp"

#include <string>
#include <utility>

namespace kit_test {

using Vantor::PopulatedEntity::PopulatedEntity;
using Vantor::PopulationManagers::CrowdManager;

inline constexpr int kRunnerLayer = 8;
inline constexpr int kMemberLayer = 9;
inline constexpr const char* kAllyMember = "kit/battle/ally_member.json";
inline constexpr const char* kEnemyMember = "kit/battle/enemy_member.json";
/// A member with three visual levels (a TransformationModifiable), and thresholds (0, 10, 30).
inline constexpr const char* kLevelledMember = "kit/collectables/levelled_member.json";
inline constexpr const char* kThresholds = "kit/collectables/thresholds.json";

/// Subscribes a lambda under a token (Event's member-function overload would take it otherwise).
template <class... A, class F>
void listen(platform::Event<A...>& event, const void* token, F fn) {
    event.subscribe(token, typename platform::Event<A...>::Handler(std::move(fn)));
}

class CrowdScene {
public:
    CrowdScene() : t(testing_support::fixturesDir()) {
        platform::installInput(t.engine());
        platform::installPhysics(t.engine());
        platform::installTweens(t.engine());
        Vantor::registerKit(t.engine());
        world = t->subsystem<platform::PhysicsWorld>();
        world->setLayerCollision(kRunnerLayer, kMemberLayer, false);
        t.runner().setStepLength(t->time().fixedDeltaTime);
    }

    platform::Engine& engine() { return t.engine(); }
    platform::Engine* operator->() { return t.operator->(); }
    void frames(int n = 1) { t.frames(n); }
    void seconds(float s) { t.seconds(s); }

    /// A crowd manager on `owner` with a pool of `max` members from `templatePath` under `owner`,
    /// gathering at a child of `owner`, showing `count` members.
    CrowdManager& crowd(platform::GameObject& owner, const std::string& templatePath, int max, int count) {
        auto& c = owner.addComponent<CrowdManager>();
        c.maxPopulationCount = max;
        c.populatedEntityPrefab = t->assets().load<platform::Template>(templatePath);
        c.instantiateRoot = &owner;
        platform::GameObject& gather = t->createObject("Gather", &owner.transform());
        c.CrowdOrganizingPoint = &gather;
        c.Initialize();
        if (count) c.AddPopulation(count);
        return c;
    }

    platform::GameObject& object(const std::string& name, const platform::Vec3& position, int layer = 0) {
        platform::GameObject& o = t->createObject(name);
        o.transform().setPosition(position);
        o.setLayer(layer);
        return o;
    }

    /// A kinematic body without gravity: it goes where its transform is put.
    platform::Rigidbody& body(platform::GameObject& o) {
        auto& rb = o.addComponent<platform::Rigidbody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        return rb;
    }

    /// A static trigger box.
    platform::GameObject& triggerBox(const std::string& name, const platform::Vec3& position,
                                     const platform::Vec3& size) {
        platform::GameObject& o = object(name, position);
        auto& box = o.addComponent<platform::BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        return o;
    }

    static int shown(const CrowdManager& c) { return static_cast<int>(c.ShownPopulatedEntities().size()); }
    static PopulatedEntity& member(const CrowdManager& c, int i) {
        return *c.ShownPopulatedEntities()[static_cast<std::size_t>(i)].get();
    }

    testing_support::TestEngine t;
    platform::PhysicsWorld* world = nullptr;
};

} // namespace kit_test
