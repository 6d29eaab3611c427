/*
 * Moves a crowd's members between the hidden and shown lists and pulls the shown ones along in
 * each physics step. fixedUpdate acts on _canMovePopulatedEntities, _moveTarget, the current speed
 * and _shouldRotate, which the movement and organising methods set. Organising is a routine that
 * aims the pull at the gathering point, waits, then freezes everyone. A new movement first cancels
 * the running routine and the delayed call, so an old freeze cannot cut it short. Initialize must
 * come first, as it sets the wait and the speed.
 */
#include "kit/population/CrowdManager.hpp"

#include "kit/population/PopulatedEntity.hpp"
#include "platform/core/Engine.hpp"
#include "platform/tween/Tweens.hpp"

#include <algorithm>

namespace Vantor::PopulationManagers {

using PopulatedEntity::PopulatedEntity;

void CrowdManager::reflect(platform::TypeBuilder<CrowdManager>& t) {
    reflectBase(t);
    t.field("_organizeDurationInSeconds", &CrowdManager::_organizeDurationInSeconds)
        .field("_entityMoveSpeed", &CrowdManager::_entityMoveSpeed)
        .field("CrowdOrganizingPoint", &CrowdManager::CrowdOrganizingPoint)
        .field("_moveTarget", &CrowdManager::_moveTarget)
        .field("_canMovePopulatedEntities", &CrowdManager::_canMovePopulatedEntities)
        .field("_shouldRotate", &CrowdManager::_shouldRotate)
        .field("_currentEntityMoveSpeed", &CrowdManager::_currentEntityMoveSpeed)
        .op("StartOrganizing", &CrowdManager::StartOrganizing);
}

void CrowdManager::Initialize() {
    PopulationManagerBase::Initialize();
    _organizeWait = platform::WaitForSeconds{_organizeDurationInSeconds};
    _currentEntityMoveSpeed = _entityMoveSpeed;
    // The first regrouping may come in play: its routine is made now and started then.
    if (!_nextOrganize.valid()) _nextOrganize = Co_Organize();
}

void CrowdManager::Populate() {
    if (_hiddenPopulatedEntities.empty()) return;
    platform::Ref<PopulatedEntity> ref = _hiddenPopulatedEntities.back();
    _hiddenPopulatedEntities.pop_back();
    PopulatedEntity* entity = ref.get();
    if (!entity) return; // removed from outside the pool: it leaves both lists
    platform::Random& random = engine().random();
    const float a = random.range(-0.5f, 0.5f);
    const float b = random.range(-0.5f, 0.5f);
    entity->transform().setLocalPosition({a, 0, b});
    entity->Appear();
    // Listed before the event goes out, so listeners find the member among the shown ones. The
    // count is announced once per batch, by PopulateMultiple through OnPopulationChanged.
    _shownPopulatedEntities.push_back(ref);
    PopulatedEntityEnabled.raise(*entity);
}

void CrowdManager::Depopulate() {
    DepopulateLast();
}

void CrowdManager::Depopulate(PopulatedEntity& populatedEntity) {
    // A second hit in the same physics step finds the entity already hidden: nothing to do.
    const int i = shownIndexOf(populatedEntity);
    if (i < 0) return;
    // Erasing in place keeps the order of appearance, which DepopulateLast relies on to take the
    // newest member.
    _shownPopulatedEntities.erase(_shownPopulatedEntities.begin() + i);
    _hiddenPopulatedEntities.emplace_back(&populatedEntity);
    populatedEntity.Disappear();
    if (!_canMovePopulatedEntities) StartDelayedOrganizing();
    // Raised directly rather than through OnPopulationChanged, whose override would start
    // organising at once and cancel the delay.
    PopulationChanged.raise(static_cast<int>(_shownPopulatedEntities.size()));
}

void CrowdManager::OnPopulationChanged() {
    PopulationManagerBase::OnPopulationChanged();
    StartOrganizing();
}

void CrowdManager::StartOrganizing() {
    KillOrganizingCalls();
    _organizeCoroutine = startRoutine(_nextOrganize.valid() ? std::move(_nextOrganize) : Co_Organize());
}

void CrowdManager::StartDelayedOrganizing() {
    // Losses at 0 s and 1 s lead to a single regrouping, at 2.5 s.
    _delayedCallTween.kill();
    _delayedCallTween =
        platform::tw::delayedCall(_organizingDelayDuration, [this] { StartOrganizing(); }).setLink(*this);
}

void CrowdManager::KillOrganizingCalls() {
    if (_organizeCoroutine) stopRoutine(_organizeCoroutine);
    _organizeCoroutine = {};
    _delayedCallTween.kill();
}

void CrowdManager::Move(platform::Transform& target) {
    KillOrganizingCalls();
    _moveTarget = &target.gameObject();
    _canMovePopulatedEntities = true;
}

void CrowdManager::MoveRotated(platform::Transform& target, float moveSpeed) {
    _shouldRotate = true;
    _currentEntityMoveSpeed = moveSpeed;
    Move(target);
}

void CrowdManager::StopEntitiesMovement() {
    // Freezing the bodies is not enough: with the flag still up, the next fixedUpdate would make
    // them dynamic again.
    _canMovePopulatedEntities = false;
    for (const auto& ref : _shownPopulatedEntities)
        if (PopulatedEntity* e = ref.get()) e->DisablePhysicsInteraction();
}

void CrowdManager::ResetEntityRotations() {
    _shouldRotate = false;
    for (const auto& ref : _shownPopulatedEntities)
        if (PopulatedEntity* e = ref.get()) e->ResetVisualRotation();
}

void CrowdManager::fixedUpdate() {
    if (!_canMovePopulatedEntities) return;
    platform::GameObject* target = _moveTarget.get();
    // The target object can be gone while the flag is still set.
    if (!target) return;
    const platform::Transform& t = target->transform();
    for (const auto& ref : _shownPopulatedEntities)
        if (PopulatedEntity* e = ref.get()) e->Move(t, _currentEntityMoveSpeed, _shouldRotate);
}

void CrowdManager::onDestroy() {
    KillOrganizingCalls();
}

platform::Routine CrowdManager::Co_Organize() {
    ResetEntityRotations();
    _currentEntityMoveSpeed = _entityMoveSpeed;
    // Move calls KillOrganizingCalls, so this part has to run inside startRoutine, while
    // _organizeCoroutine is still empty; with the handle already stored, the routine would stop
    // itself.
    if (platform::GameObject* point = CrowdOrganizingPoint.get()) Move(point->transform());
    co_await _organizeWait;
    StopEntitiesMovement();
}

} // namespace Vantor::PopulationManagers
