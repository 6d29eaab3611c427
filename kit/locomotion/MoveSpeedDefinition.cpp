/*
 * Writes MoveSpeed into the mover on enable; disabling does not restore the earlier speed, and the
 * mover's own smoothing eases the runner into the new pace.
 */
#include "kit/locomotion/MoveSpeedDefinition.hpp"

#include "kit/locomotion/RunnerMover.hpp"
#include "platform/core/Engine.hpp"

namespace Vantor::Locomotion {

void MoveSpeedDefinition::reflect(platform::TypeBuilder<MoveSpeedDefinition>& t) {
    t.field("MoveSpeed", &MoveSpeedDefinition::MoveSpeed);
}

void MoveSpeedDefinition::onEnable() {
    if (RunnerMover* mover = gameObject().getComponentInParent<RunnerMover>())
        mover->_forwardMoveSpeed = MoveSpeed;
}

} // namespace Vantor::Locomotion
