/*
 * Calls StartOrganizing on the CrowdManager found on the entering collider's own object; a
 * collider without one has no effect.
 */
#include "kit/collectables/OrganizeTrigger.hpp"

#include "kit/population/CrowdManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"

namespace Vantor {

void OrganizeTrigger::onTriggerEnter(platform::Collider& other) {
    if (auto* crowd = other.gameObject().getComponent<PopulationManagers::CrowdManager>())
        crowd->StartOrganizing();
}

} // namespace Vantor
