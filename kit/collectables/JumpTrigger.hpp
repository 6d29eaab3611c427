#pragma once
// Makes every member that reaches it hop, so a crowd jumps as a wave.

#include "platform/core/Component.hpp"
#include "platform/physics/PhysicsListeners.hpp"

namespace Vantor {

class JumpTrigger : public platform::Component, public platform::TriggerListener {
public:
    float _jumpPower = 4;
    float _duration = 1.5f;

    static void reflect(platform::TypeBuilder<JumpTrigger>& t);

    void onTriggerEnter(platform::Collider& other) override;
};

} // namespace Vantor
