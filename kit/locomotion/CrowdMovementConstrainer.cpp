/*
 * Clips a runner's sideways motion by the room its crowd needs. Initialize subscribes to the
 * crowd's population event, each event restarts a delayed measurement, and the measurement stores
 * the box that GetConstrainedMotion reads. Until the first measurement runs, the limit rests on
 * the box the asset already holds.
 */
#include "kit/locomotion/CrowdMovementConstrainer.hpp"

#include "kit/population/CrowdManager.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/tween/Tweens.hpp"

namespace Vantor::Locomotion {

void CrowdMovementConstrainer::reflect(platform::TypeBuilder<CrowdMovementConstrainer>& t) {
    t.field("_xLimit", &CrowdMovementConstrainer::_xLimit)
        .field("_crowdManager", &CrowdMovementConstrainer::_crowdManager)
        .field("_movableBounds", &CrowdMovementConstrainer::_movableBounds);
}

void CrowdMovementConstrainer::Initialize(platform::GameObject& runnerGameObject) {
    _crowdManager = runnerGameObject.getComponent<PopulationManagers::CrowdManager>();
    if (PopulationManagers::CrowdManager* crowd = _crowdManager.get())
        _populationChanged =
            crowd->PopulationChanged.connect(this, &CrowdMovementConstrainer::CrowdManager_PopulationChanged);
}

void CrowdMovementConstrainer::CrowdManager_PopulationChanged(int amount) {
    (void)amount;
    _delayedCall.kill();
    _delayedCall = platform::tw::delayedCall(kRecalculationDelay, [this] { CalculateBoundaries(); });
}

void CrowdMovementConstrainer::CalculateBoundaries() {
    PopulationManagers::CrowdManager* crowd = _crowdManager.get();
    if (!crowd) return;
    // The box starts as a point at the crowd's own position, so with no member shown its extents
    // are 0 and the full _xLimit applies.
    platform::Bounds box{crowd->transform().position(), platform::Vec3(0)};
    for (const auto& entity : crowd->ShownPopulatedEntities())
        if (PopulatedEntity::PopulatedEntity* e = entity.get()) box.encapsulate(e->transform().position());
    _movableBounds = box;
}

platform::Vec3 CrowdMovementConstrainer::GetConstrainedMotion(platform::Vec3 motion,
                                                              platform::Vec3 position) {
    // Extents are half sizes: with _xLimit 5 and a box 3 wide the limit is 3.5. At x = 3.6 a
    // motion of +0.1 becomes 0, while -0.1 passes and leads back.
    const float limit = _xLimit - _movableBounds.extents.x;
    if (position.x > limit && motion.x > 0)
        motion.x = 0;
    else if (motion.x < 0 && position.x < -limit)
        motion.x = 0;
    return motion;
}

void CrowdMovementConstrainer::onDisable() {
    _populationChanged.disconnect();
}

void CrowdMovementConstrainer::OnDestroying() {
    // The pending call captures this object, so it is killed before it could run on a destroyed
    // one.
    _delayedCall.kill();
}

} // namespace Vantor::Locomotion
