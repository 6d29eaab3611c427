/*
 * Passes the configured power and duration to Jump on the PopulatedEntity that enters the trigger;
 * an object that does not itself carry that component is ignored.
 */
#include "kit/collectables/JumpTrigger.hpp"

#include "kit/population/PopulatedEntity.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"

namespace Vantor {

void JumpTrigger::reflect(platform::TypeBuilder<JumpTrigger>& t) {
    t.field("_jumpPower", &JumpTrigger::_jumpPower).field("_duration", &JumpTrigger::_duration);
}

void JumpTrigger::onTriggerEnter(platform::Collider& other) {
    if (auto* entity = other.gameObject().getComponent<PopulatedEntity::PopulatedEntity>())
        entity->Jump(_jumpPower, _duration);
}

} // namespace Vantor
