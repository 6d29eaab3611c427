#include "kit/collectables/PopulatedEntityObstacle.hpp"

#include "kit/collectables/ShownMember.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "kit/population/PopulationManagerBase.hpp"
#include "platform/animation/Animation.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/tween/Tweens.hpp"

#include <algorithm>

namespace Vantor::PopulatedEntity {

void PopulatedEntityObstacle::reflect(platform::TypeBuilder<PopulatedEntityObstacle>& t) {
    t.field("_obstacleType", &PopulatedEntityObstacle::_obstacleType)
        .field("_hasLimitedLife", &PopulatedEntityObstacle::_hasLimitedLife)
        .field("_hitCountBeforeDestroyed", &PopulatedEntityObstacle::_hitCountBeforeDestroyed);
}

namespace {
// Calls `f(visuals, largest shown count, members hidden now)` with the visuals of one member of every
// crowd in the scene.
template <class F>
void forEachCrowdsVisuals(platform::Engine& engine, F&& f) {
    for (PopulationManagers::PopulationManagerBase* manager :
         engine.findObjectsOfType<PopulationManagers::PopulationManagerBase>(true)) {
        const auto& members = manager->HiddenPopulatedEntities().empty() ? manager->ShownPopulatedEntities()
                                                                         : manager->HiddenPopulatedEntities();
        for (const auto& member : members)
            if (PopulatedEntity* entity = member.get())
                if (const platform::GameObject* visuals = entity->Visuals()) {
                    f(*visuals, manager->MaxPopulationCount(), manager->HiddenPopulatedEntities().size());
                    break;
                }
    }
}
} // namespace

void PopulatedEntityObstacle::start() {
    if (_obstacleType != ObstacleType::Abyss) return;
    startRoutine(Co_MakeRoomForPlayers());
}

platform::Routine PopulatedEntityObstacle::Co_MakeRoomForPlayers() {
    // A whole crowd may run into the pit within the life of one falling copy: room for that many
    // copies of a member's visuals is made once the crowds are built and their shown members have
    // started, so that nothing they make at the start takes the copies' room. Members still hidden
    // take a player each when they are first shown, so room is made for them too.
    co_await platform::nextFrame();
    auto* animations = engine().subsystem<platform::AnimationSystem>();
    std::size_t players = 0;
    // Their physics records as well: each copy is given a body of its own as it falls.
    auto* physics = engine().subsystem<platform::PhysicsWorld>();
    forEachCrowdsVisuals(engine(), [&](const platform::GameObject& visuals, int count, std::size_t hidden) {
        engine().reserveCopies(visuals, count);
        if (physics) physics->reserveFor(visuals, count, 1);
        if (!animations) return;
        players += static_cast<std::size_t>(std::max(count, 0)) + hidden;
        for (const platform::Animation* a : visuals.getComponentsInChildren<platform::Animation>(true))
            animations->reserveRuntimes(*a, players);
    });
}

void PopulatedEntityObstacle::onTriggerEnter(platform::Collider& other) {
    // A used-up obstacle stays in the world until the frame ends; it takes nobody meanwhile.
    if (gameObject().isRemovalPending()) return;
    PopulatedEntity* entity = other.gameObject().getComponent<PopulatedEntity>();
    // A member hidden earlier in this step is gone already and costs the obstacle no life.
    if (!entity || !isShownMember(*entity)) return;
    switch (_obstacleType) {
    case ObstacleType::Abyss:
        FeedAbyss(*entity);
        break;
    case ObstacleType::Kill:
        FeedKill(*entity);
        break;
    }
}

void PopulatedEntityObstacle::FeedKill(PopulatedEntity& entity) {
    if (PopulationManagers::PopulationManagerBase* owner = entity.PopulationManagerBase())
        owner->Depopulate(entity);
    if (!_hasLimitedLife) return;
    _hitCountBeforeDestroyed -= 1;
    if (_hitCountBeforeDestroyed <= 0) engine().destroy(gameObject());
}

void PopulatedEntityObstacle::FeedAbyss(PopulatedEntity& entity) {
    if (const platform::GameObject* visuals = entity.Visuals()) {
        platform::GameObject& copy = engine().instantiate(*visuals);
        copy.transform().setPositionAndRotation(entity.transform().position(), entity.transform().rotation());
        copy.addComponent<platform::Rigidbody>();
        platform::Ref<platform::GameObject> falling = &copy;
        platform::tw::delayedCall(kFallingCopyLifetime, [falling] {
            if (platform::GameObject* o = falling.get()) o->engine().destroy(*o);
        }).setLink(copy);
    }
    if (PopulationManagers::PopulationManagerBase* owner = entity.PopulationManagerBase())
        owner->Depopulate(entity);
}

} // namespace Vantor::PopulatedEntity
