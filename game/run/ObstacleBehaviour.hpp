#pragma once
// The harmful part of a street obstacle: the courier running into it knocks the two highest
// blocks off the stack, after which it stays harmless until more than `hitCheckableTime` has
// passed.

#include "platform/core/Component.hpp"
#include "platform/physics/PhysicsListeners.hpp"

class ObstacleBehaviour : public platform::Component, public platform::TriggerListener {
public:
    float hitCheckableTime = 1;
    float currentTime = 0;
    bool canHit = true;

    static void reflect(platform::TypeBuilder<ObstacleBehaviour>& t);

    void update() override;
    void onTriggerEnter(platform::Collider& other) override;
};
