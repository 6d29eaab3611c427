#pragma once
// The population manager of a crowd. New members appear around the spawn root; the crowd then
// organises itself: every shown member is driven at constant speed straight at the organising point
// for `_organizeDurationInSeconds`, members push each other apart through their colliders, and then
// they freeze as kinematic bodies wherever the packing left them. A single loss while idle organises
// 1.5 s later (further losses restart the delay); any multi-change organises at once.

#include "kit/population/PopulationManagerBase.hpp"
#include "platform/core/Routine.hpp"
#include "platform/tween/TweenHandle.hpp"

namespace platform {
class Transform;
}

namespace Vantor::PopulationManagers {

class CrowdManager : public PopulationManagerBase {
public:
    float _organizeDurationInSeconds = 1;
    float _entityMoveSpeed = 2;
    /// Where the crowd gathers; also the battle area's reference point.
    platform::Ref<platform::GameObject> CrowdOrganizingPoint;
    platform::TweenHandle _delayedCallTween;
    /// Made at initialisation and reused by every organising routine.
    platform::WaitForSeconds _organizeWait;
    platform::RoutineHandle _organizeCoroutine;
    platform::Routine _nextOrganize; ///< the first regrouping's routine, made on initialising
    platform::Ref<platform::GameObject> _moveTarget;
    bool _canMovePopulatedEntities = false;
    bool _shouldRotate = false;
    float _currentEntityMoveSpeed = 0;
    static constexpr float _organizingDelayDuration = 1.5f;

    static void reflect(platform::TypeBuilder<CrowdManager>& t);

    void Initialize() override;
    void Depopulate(PopulatedEntity::PopulatedEntity& populatedEntity) override;

    /// Pulls every member to the organising point for the organising time, then freezes them.
    void StartOrganizing();
    /// Pulls every member towards `target` at `moveSpeed`, facing the direction of travel, until the
    /// next organising.
    void MoveRotated(platform::Transform& target, float moveSpeed);

    void fixedUpdate() override;
    void onDestroy() override;

protected:
    void Populate() override;
    void Depopulate() override;
    void OnPopulationChanged() override;

private:
    void StartDelayedOrganizing();
    void Move(platform::Transform& target);
    void KillOrganizingCalls();
    void StopEntitiesMovement();
    void ResetEntityRotations();
    platform::Routine Co_Organize();
};

} // namespace Vantor::PopulationManagers
