#pragma once
// Receives the courier's jump animation events: the second-jump window and the end of the jump.

#include "platform/core/Component.hpp"

namespace platform {
class Animator;
}
class playerMovment;

class AnimationEventHandler : public platform::Component {
public:
    platform::Ref<::playerMovment> playerMovment;
    platform::Ref<platform::Animator> animator;

    static void reflect(platform::TypeBuilder<AnimationEventHandler>& t);

    void awake() override;

    void canJumpAgain();
    void cantJumpAgain();
    void transitionToRunning();
};
