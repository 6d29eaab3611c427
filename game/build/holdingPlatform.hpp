#pragma once
// The platform the tower stands on. It only reports, by name, each block that first touches it;
// the tower registry's own platform rule lives with the blocks.

#include "platform/core/Component.hpp"
#include "platform/physics/PhysicsListeners.hpp"

class holdingPlatform : public platform::Component, public platform::ContactListener {
public:
    static void reflect(platform::TypeBuilder<holdingPlatform>& t);

    void onCollisionEnter(const platform::Collision& collision) override;
};
