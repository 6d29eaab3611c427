#pragma once
// The finish trigger at the end of the street: the courier entering it ends the level. Only the
// first entry counts, so the end sequence and its pay-out run once.

#include "platform/core/Component.hpp"
#include "platform/physics/PhysicsListeners.hpp"

class FinishLine : public platform::Component, public platform::TriggerListener {
public:
    static void reflect(platform::TypeBuilder<FinishLine>& t);

    void onTriggerEnter(platform::Collider& other) override;

private:
    bool crossed_ = false;
};
