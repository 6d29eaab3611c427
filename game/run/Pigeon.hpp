#pragma once
// A pigeon on the pavement: asleep until the courier comes near, then it hops forward and turns at
// random for as long as the scene lives, turning back over the street once it has crossed a border.

#include "platform/core/Component.hpp"
#include "platform/physics/LayerMask.hpp"
#include "platform/tween/Ease.hpp"

namespace platform {
class Animator;
}

class Pigeon : public platform::Component {
public:
    platform::Ref<platform::Animator> animator;
    platform::Ease moveType = platform::Ease::OutQuad;
    float jumpDistance = 1;
    float jumpTime = 1;
    float rotateTime = 0.5f;
    float animationTime = 0.1f;
    float startMoveDistance = 40;
    platform::LayerMask playerMask;
    bool moveStarted = false;

    static void reflect(platform::TypeBuilder<Pigeon>& t);

    void awake() override;
    void update() override;

    void move();
    /// The heading (degrees about y, in (-180, 180)) of the next turn for a pigeon at `z`, drawn
    /// from `roll`, which returns a uniform integer in [lo, hi).
    template <class Roll>
    static int turnHeading(float z, float leftBorderZ, float rightBorderZ, Roll&& roll) {
        int a;
        if (leftBorderZ < z)
            a = roll(0, 180) + 90;
        else if (rightBorderZ > z)
            a = (roll(180, 360) + 90) % 360;
        else
            a = roll(0, 360);
        return a < 180 ? a : a - 360;
    }

private:
    platform::Routine hop();
};
