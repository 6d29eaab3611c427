#pragma once
// Carried by the members of one side of a battle: a member that touches a member of another crowd
// removes it and then itself, each through its owner, so battles trade one for one. Killers never
// fight killers, and a member that is no longer shown (already traded earlier in the same physics
// step) neither kills nor dies again, which keeps the trade one for one.

#include "platform/core/Component.hpp"
#include "platform/physics/PhysicsListeners.hpp"

namespace Vantor::PopulatedEntity {

class PopulatedEntity;

class PopulatedEntityKiller : public platform::Component, public platform::ContactListener {
public:
    platform::Ref<PopulatedEntity> _populatedEntity;

    static void reflect(platform::TypeBuilder<PopulatedEntityKiller>& t);

    void awake() override;
    void onCollisionEnter(const platform::Collision& collision) override;
};

} // namespace Vantor::PopulatedEntity
