/*
 * Builds a small world in which the crowd modifiers run together and hands tests direct pointers
 * to each of them. The constructor registers the types, lays the floor, wires an inactive runner
 * and switches it on as its last step. Tests then advance the engine themselves, starting with the
 * frame that brings up the scene, and change or read the components between frames. The two
 * helpers lead from the crowd's shown and hidden lists to member objects, and from a member to one
 * of its visual levels.
 */
#pragma once
// A runner whose Player initialises a crowd and every modifier of the kit, over a pool of members
// that carry every modifiable: three visual levels, each with a legacy clip player, an animator
// and a gun. The runner does not move; members stand on a floor.

#include "kit/Kit.hpp"
#include "kit/battle/Damageable.hpp"
#include "kit/locomotion/Player.hpp"
#include "kit/modifiers/AnimationModifier.hpp"
#include "kit/modifiers/AnimatorModifier.hpp"
#include "kit/modifiers/IntThreshold.hpp"
#include "kit/modifiers/IntervalTriggerModifier.hpp"
#include "kit/modifiers/Projectile.hpp"
#include "kit/modifiers/ProjectilePool.hpp"
#include "kit/modifiers/ProjectileShooter.hpp"
#include "kit/modifiers/ProjectileShooterModifier.hpp"
#include "kit/modifiers/TransformationModifier.hpp"
#include "kit/population/CrowdManager.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "platform/animation/Animation.hpp"
#include "platform/animation/AnimationModule.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Template.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/tween/TweenModule.hpp"
#include "support/TestEngine.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kit_modifiers_tests {

using namespace platform;
using namespace Vantor::GenericModifiers;
using namespace Vantor::Modifiables;
using Vantor::Damageable;
using Vantor::Player;
using Vantor::Projectile;
using Vantor::DataAssets::IntThreshold;
using Vantor::DataAssets::ProjectilePool;
using Vantor::PopulatedEntity::PopulatedEntity;
using Vantor::PopulationManagers::CrowdManager;

// The fixtures call this before they create an object or load an asset, so that the component and
// asset types are registered by then.
inline void registerTestTypes(Engine& e) {
    installPhysics(e);
    installTweens(e);
    installAnimation(e);
    Vantor::registerKit(e);
}

// The pointers do not own anything: they refer to components on the runner, which lives in the
// engine held by the fixture.
struct ModifierFixture {
    testing_support::TestEngine t{testing_support::fixturesDir()};
    GameObject* runner = nullptr;
    CrowdManager* crowd = nullptr;
    Player* player = nullptr;
    AnimationModifier* animation = nullptr;
    AnimatorModifier* animator = nullptr;
    IntervalTriggerModifier* interval = nullptr;
    ProjectileShooterModifier* shooter = nullptr;
    TransformationModifier* transformation = nullptr;

    /// `shown` of a pool of `poolSize` appear at the scene start (the first frame).
    ModifierFixture(int poolSize, int shown, const std::function<void()>& configure = {}) {
        registerTestTypes(t.engine());
        GameObject& ground = t->createObject("Floor");
        // The box is 1 high and centred at -0.5, which puts its top face at height 0.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {40, 1, 40};

        runner = &t->createObject("Runner");
        // Off while components are added and fields are set, so that nothing on the runner starts
        // up before its references and parameter names are in place.
        runner->setActive(false);
        GameObject& spawnRoot = t->createObject("Spawn Root", &runner->transform());
        crowd = &runner->addComponent<CrowdManager>();
        crowd->maxPopulationCount = poolSize;
        crowd->populatedEntityPrefab = t->assets().load<Template>("kit/modifiers/member.json");
        // One child of the runner is both the root for the members and the point they organise
        // around.
        crowd->instantiateRoot = &spawnRoot;
        crowd->CrowdOrganizingPoint = &spawnRoot;
        animation = &runner->addComponent<AnimationModifier>();
        animator = &runner->addComponent<AnimatorModifier>();
        animator->_moveParameterName = "move";
        animator->_jumpParameterName = "jump";
        interval = &runner->addComponent<IntervalTriggerModifier>();
        shooter = &runner->addComponent<ProjectileShooterModifier>();
        transformation = &runner->addComponent<TransformationModifier>();
        transformation->_transformationThreshold =
            t->assets().load<IntThreshold>("kit/modifiers/thresholds.json");
        player = &runner->addComponent<Player>();
        player->_populationManagerBase = crowd;
        player->_startingEntityCount = shown;
        // Runs once all the pointers above are set and before the runner is switched on. The
        // default is an empty function, which tests false and is skipped.
        if (configure) configure();
        runner->setActive(true);
    }

    // Shown members come first, followed by the hidden ones unless shownOnly is set. The result is
    // a snapshot: it does not follow members that change lists after the call.
    std::vector<GameObject*> members(bool shownOnly) const {
        std::vector<GameObject*> out;
        for (const auto& e : crowd->ShownPopulatedEntities())
            out.push_back(&e->gameObject());
        if (!shownOnly)
            for (const auto& e : crowd->HiddenPopulatedEntities())
                out.push_back(&e->gameObject());
        return out;
    }
    // Levels count from 0, so i = 1 looks up the child named "Level1". The member must have a
    // child of that name.
    static GameObject& level(GameObject& member, int i) {
        return member.transform().find("Level" + std::to_string(i))->gameObject();
    }
};

} // namespace kit_modifiers_tests
