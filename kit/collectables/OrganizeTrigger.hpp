#pragma once
// Regroups the crowd of a runner that passes through it.

#include "platform/core/Component.hpp"
#include "platform/physics/PhysicsListeners.hpp"

namespace Vantor {

class OrganizeTrigger : public platform::Component, public platform::TriggerListener {
public:
    static void reflect(platform::TypeBuilder<OrganizeTrigger>&) {}

    void onTriggerEnter(platform::Collider& other) override;
};

} // namespace Vantor
