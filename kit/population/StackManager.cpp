/*
 * Keeps a chain of collected entities by moving them between a hidden and a shown list. Populate
 * takes one from the back of the hidden list and appends it to the shown list, whose order is the
 * chain order, index 0 first. Depopulate with an entity cuts the chain at that entity and returns
 * it and its followers to the hidden list. The per-frame update then places whatever is shown,
 * each item working from the one before it. Thrown copies come from a store filled by Initialize,
 * and are instantiated on the spot once it is used up.
 */
#include "kit/population/StackManager.hpp"

#include "kit/WaitingCopy.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "kit/population/Throwable.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/render/ParticleSystem.hpp"

#include <algorithm>

namespace Vantor::PopulationManagers {

using platform::Vec3;
using PopulatedEntity::PopulatedEntity;

void StackManager::reflect(platform::TypeBuilder<StackManager>& t) {
    reflectBase(t);
    t.field("_shouldThrowLostCollectable", &StackManager::_shouldThrowLostCollectable)
        .field("_collectableEntityPrefab", &StackManager::_collectableEntityPrefab)
        .field("_distanceBetweenCollectables", &StackManager::_distanceBetweenCollectables)
        .field("_movementSmoothingSpeed", &StackManager::_movementSmoothingSpeed)
        .field("_rotationSpeed", &StackManager::_rotationSpeed)
        .field("_firstPickableRotationDecreaser", &StackManager::_firstPickableRotationDecreaser)
        .field("_shouldPlayParticleOnCollecting", &StackManager::_shouldPlayParticleOnCollecting)
        .field("_shouldPlayParticleOnLosing", &StackManager::_shouldPlayParticleOnLosing)
        .field("_collectablePickingParticleSystem", &StackManager::_collectablePickingParticleSystem)
        .field("_collectableLosingParticleSystem", &StackManager::_collectableLosingParticleSystem)
        .field("_currentVelocity", &StackManager::_currentVelocity);
}

void StackManager::Populate() {
    // With nothing left in the hidden list the call changes nothing and plays no particles.
    if (_hiddenPopulatedEntities.empty()) return;
    platform::Ref<PopulatedEntity> ref = _hiddenPopulatedEntities.back();
    _hiddenPopulatedEntities.pop_back();
    PopulatedEntity* entity = ref.get();
    if (!entity) return; // removed from outside the pool: it leaves both lists
    _shownPopulatedEntities.push_back(ref);
    entity->Appear();
    // It slides into its place in the chain from here.
    entity->transform().setPosition(transform().position());
    if (_shouldPlayParticleOnCollecting)
        if (platform::ParticleSystem* p = _collectablePickingParticleSystem.get()) p->play();
}

void StackManager::Depopulate() {
    // The losing effect is tied to the result, so it plays only when DepopulateLast reports
    // success.
    if (!DepopulateLast()) return;
    if (_shouldPlayParticleOnLosing)
        if (platform::ParticleSystem* p = _collectableLosingParticleSystem.get()) p->play();
}

void StackManager::Depopulate(PopulatedEntity& populatedEntity) {
    // A second hit in the same physics step finds the entity already knocked off: nothing to do.
    const int found = shownIndexOf(populatedEntity);
    if (found < 0) return;
    // This index stays fixed while the list shrinks under it. With A, B, C, D shown and B hit, it
    // is 1: erasing B leaves A, C, D, so C is now at 1, then D, and the loop ends at size 1.
    const auto i = static_cast<std::size_t>(found);
    // Both lists are updated before the event is raised, so a listener finds this entity hidden
    // already, while its followers are still shown.
    _hiddenPopulatedEntities.emplace_back(&populatedEntity);
    _shownPopulatedEntities.erase(_shownPopulatedEntities.begin() + found);
    populatedEntity.Disappear();
    PopulatedEntityDisabled.raise(populatedEntity);
    // The items behind the hit one fall off with it, front to back.
    while (i < _shownPopulatedEntities.size()) {
        platform::Ref<PopulatedEntity> ref = _shownPopulatedEntities[i];
        _shownPopulatedEntities.erase(_shownPopulatedEntities.begin() + found);
        PopulatedEntity* follower = ref.get();
        // The erase above has already shortened the list, so skipping a dead reference still
        // brings the loop nearer its end.
        if (!follower) continue;
        _hiddenPopulatedEntities.push_back(ref);
        follower->Disappear();
        PopulatedEntityDisabled.raise(*follower);
        // Only followers are thrown; the entity that was hit is just hidden.
        if (_shouldThrowLostCollectable) ThrowCollectable(follower->transform().position());
    }
}

void StackManager::Initialize() {
    PopulationManagerBase::Initialize();
    const platform::Template* prefab = _collectableEntityPrefab.get();
    if (!_shouldThrowLostCollectable || !prefab) return;
    const auto count = static_cast<std::size_t>(std::max(0, maxPopulationCount));
    // Drops the references already handed out, so a repeated call tops the store up instead of
    // rebuilding it. With a count of 5 and 2 used, 3 stay and the loop below makes 2 more.
    _waitingCollectables.erase(_waitingCollectables.begin(),
                               _waitingCollectables.begin() +
                                   static_cast<std::ptrdiff_t>(_nextWaitingCollectable));
    _nextWaitingCollectable = 0;
    _waitingCollectables.reserve(count);
    while (_waitingCollectables.size() < count) {
        platform::GameObject& waiting = engine().instantiateInactive(*prefab);
        prepareWaitingCopy(waiting); // it wakes in play, when thrown
        _waitingCollectables.emplace_back(&waiting);
    }
    // They wait switched off: their physics records are made now rather than when thrown.
    if (auto* physics = engine().subsystem<platform::PhysicsWorld>())
        physics->reserveFor(prefab->root(), static_cast<int>(count));
}

void StackManager::ThrowCollectable(const Vec3& position) {
    const platform::Template* prefab = _collectableEntityPrefab.get();
    if (!prefab) return;
    const float r = engine().random().range(-2.0f, 2.0f);
    // Oldest first, so the thrown copies stand in the root list in the order they were thrown.
    platform::GameObject* waiting = nullptr;
    // Advancing an index avoids shifting the vector on each throw. References whose object has
    // since been destroyed are passed over, and if none is left the pointer stays null and a new
    // copy is made.
    while (!waiting && _nextWaitingCollectable < _waitingCollectables.size())
        waiting = _waitingCollectables[_nextWaitingCollectable++].get();
    platform::GameObject* made = waiting;
    if (waiting) {
        waiting->transform().setPositionAndRotation(position, platform::math::identity());
        waiting->setActive(true);
    } else {
        made = &engine().instantiate(*prefab, position, platform::math::identity());
    }
    platform::GameObject& copy = *made;
    auto* thrown = copy.getComponent<Throwable>();
    // A template without a Throwable still leaves its copy standing at the lost item's position.
    if (!thrown) return;
    // The offset follows the manager's own axes: 8 units ahead and up to 2 units to either side.
    thrown->Throw(transform().right() * r + transform().forward() * 8.0f);
}

void StackManager::update() {
    MoveAndRotateStackItems();
}

void StackManager::MoveAndRotateStackItems() {
    if (_shownPopulatedEntities.empty()) return;
    platform::Transform& self = transform();
    const Vec3 p = self.position();
    const Vec3 u = self.up();
    const float d = _distanceBetweenCollectables;
    // Empty until one update has run with items shown, so item 0 is first placed on the update
    // after that.
    if (_lastRelativeXPosition) {
        if (PopulatedEntity* first = _shownPopulatedEntities.front().get()) {
            const Vec3 f = self.forward();
            first->transform().setPosition(p + f * d);
            // With a spacing of 2 and a factor of 0.5, the item sits 2 ahead and looks at the
            // point 1 ahead, which turns it back towards the manager.
            first->transform().lookAt(p + f * (d * _firstPickableRotationDecreaser), u);
        }
    }
    // 0.04 s at the loosest, 0.02 s for the default 0.5, the spring's minimum from 1 on. Clamping the
    // speed (rather than taking 0.04 for negatives) gives negatives exactly the time of 0.
    const float tightness = std::clamp(_movementSmoothingSpeed, 0.0f, 1.0f);
    // A speed of 0.25, for example, gives 0.05 - (0.01 + 0.01) = 0.03 s.
    const float smoothTime = 0.05f - (0.01f + 0.04f * tightness);
    const float dt = engine().time().deltaTime;
    // Scaled by frame time to keep the turn rate independent of frame rate: 45 degrees per second
    // over a 0.02 s frame allows 0.9 degrees.
    const float maxDegrees = _rotationSpeed * dt;
    // Must run front to back, because each target is built from the position its predecessor was
    // given earlier in this same pass.
    for (std::size_t i = 1; i < _shownPopulatedEntities.size(); ++i) {
        PopulatedEntity* before = _shownPopulatedEntities[i - 1].get();
        PopulatedEntity* item = _shownPopulatedEntities[i].get();
        // A dead reference holds up two entries for the frame: itself and the item right behind
        // it, which has nothing to follow.
        if (!before || !item) continue;
        platform::Transform& bt = before->transform();
        platform::Transform& it = item->transform();
        const Vec3 target = bt.position() + self.forward() * d;
        const Vec3 position =
            platform::math::smoothDamp(it.position(), target, _currentVelocity, smoothTime, dt);
        const platform::Quat rotation =
            platform::math::rotateTowards(it.rotation(), bt.rotation(), maxDegrees);
        it.setPositionAndRotation(position, rotation);
    }
    _lastRelativeXPosition = p;
}

} // namespace Vantor::PopulationManagers
