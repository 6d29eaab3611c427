#pragma once
// An open manhole: the courier running into it is pulled over the hole and falls in.

#include "platform/core/Component.hpp"
#include "platform/physics/PhysicsListeners.hpp"

class sewer : public platform::Component, public platform::TriggerListener {
public:
    static void reflect(platform::TypeBuilder<sewer>& t);

    void onTriggerEnter(platform::Collider& other) override;
};
