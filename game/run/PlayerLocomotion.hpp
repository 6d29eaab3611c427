#pragma once
// The courier's fall into an open sewer: it stops, freezes its pose, drops through the ground, the
// run camera lets it go and the level reloads.

#include "platform/core/Component.hpp"

namespace platform {
class Animator;
class Collider;
class Rigidbody;
} // namespace platform
class playerMovment;

class PlayerLocomotion : public platform::Component {
public:
    platform::Ref<playerMovment> movment;
    platform::Ref<platform::Rigidbody> rb;
    platform::Ref<platform::Collider> col;
    platform::Ref<platform::Animator> animator;

    static void reflect(platform::TypeBuilder<PlayerLocomotion>& t);

    /// Starts the fall sequence (`time` seconds of frozen pose before the drop); returns at once.
    void fall(int time);
    /// True from the first call of fall on: a second sewer does not start a second sequence.
    bool falling() const { return falling_; }

private:
    platform::Routine fallSequence(int time);
    bool falling_ = false;
};
