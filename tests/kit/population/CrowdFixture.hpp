/*
 * Builds an engine with one wired CrowdManager so that a test starts from an initialised crowd.
 * The constructor subscribes its recorders after Initialize, so changes and lastDied hold what the
 * test itself causes. A test usually calls settle to reach a frozen crowd with empty recorders,
 * acts on the manager, then compares the two entity lists and the recorders.
 */
#pragma once
// A runner with a crowd: spawn root and organising point under the runner, a floor to stand on, and
// recorders of the crowd's notifications.

#include "kit/Kit.hpp"
#include "kit/population/CrowdManager.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "platform/core/Template.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/tween/TweenModule.hpp"
#include "support/TestEngine.hpp"

#include <string>
#include <vector>

namespace kit_population_tests {

using Vantor::PopulatedEntity::PopulatedEntity;
using Vantor::PopulationManagers::CrowdManager;

struct CrowdFixture {
    testing_support::TestEngine t{testing_support::fixturesDir()};
    platform::GameObject* runner = nullptr;
    platform::GameObject* spawnRoot = nullptr;
    platform::GameObject* point = nullptr;
    CrowdManager* crowd = nullptr;
    std::vector<int> changes;
    int lastDied = 0;

    explicit CrowdFixture(int maxPopulation = 20, const std::string& member = "kit/population/member.json",
                          bool floor = true) {
        platform::installPhysics(t.engine());
        platform::installTweens(t.engine());
        Vantor::registerKit(t.engine());
        if (floor) {
            platform::GameObject& ground = t->createObject("Floor");
            // The box is 1 high and centred at -0.5, which puts its top face at y = 0, the height
            // where members are shown.
            ground.transform().setPosition({0, -0.5f, 0});
            ground.addComponent<platform::BoxCollider>().size = {60, 1, 60};
        }
        runner = &t->createObject("Runner");
        spawnRoot = &t->createObject("Spawn Root", &runner->transform());
        point = &t->createObject("Organizing Point", &runner->transform());
        crowd = &runner->addComponent<CrowdManager>();
        // The pool's size, template and parent must be in place before Initialize, which leaves
        // the whole pool hidden.
        crowd->maxPopulationCount = maxPopulation;
        crowd->populatedEntityPrefab = t->assets().load<platform::Template>(member);
        crowd->instantiateRoot = spawnRoot;
        crowd->CrowdOrganizingPoint = point;
        crowd->Initialize();
        // Both handlers capture this, so a fixture must stay at its address while the manager can
        // still raise events.
        crowd->PopulationChanged.subscribe(
            static_cast<const void*>(this),
            platform::Event<int>::Handler([this](int n) { changes.push_back(n); }));
        crowd->OnLastEntityDied.listeners.subscribe(static_cast<const void*>(this),
                                                    platform::Event<>::Handler([this] { ++lastDied; }));
    }

    int shown() const { return static_cast<int>(crowd->ShownPopulatedEntities().size()); }
    int hidden() const { return static_cast<int>(crowd->HiddenPopulatedEntities().size()); }
    // The index is not checked. It is a position in the shown list, so after a loss the same index
    // can mean another entity.
    PopulatedEntity& member(int i) const {
        return *crowd->ShownPopulatedEntities()[static_cast<std::size_t>(i)];
    }
    /// Shows n members, lets them organise and freeze, and forgets the notifications so far.
    void settle(int n) {
        // Zero is skipped because AddPopulation(0) can itself notify and start organising. The
        // extra 0.1 s below carries time past the end of organising.
        if (n > 0) crowd->AddPopulation(n);
        t.seconds(crowd->_organizeDurationInSeconds + 0.1f);
        changes.clear();
        lastDied = 0;
    }
};

} // namespace kit_population_tests
