#pragma once
// The per-block rules: lowering and steering the falling block lane by lane, the upright/sliding
// switch of the build stage, the contact rules (floor, platform, a thrown block settling on the
// stack, obstacles), and the scripted motions: the throw to the top of the stack, the flight to a
// customer, the drop, and falling off the tower.

#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"
#include "platform/physics/PhysicsListeners.hpp"
#include "platform/tween/Ease.hpp"

namespace platform {
class Rigidbody;
class Animator;
} // namespace platform

class BlockChecker;

class BlockBehaviour : public platform::Component,
                       public platform::ContactListener,
                       public platform::TriggerListener {
public:
    /// While its `locked` is false the block is lowered and steered every physics step.
    platform::Ref<BlockChecker> checker;
    /// Degrees of tolerance of the upright test.
    float rotationConstraint = 5;
    /// Lies directly on the platform (the bottom layer).
    bool onPlatform = false;
    platform::Ease throwMovmentType = platform::Ease::OutQuad;
    platform::Ease giveCargoMovmentType = platform::Ease::OutQuad;
    platform::Ref<platform::Rigidbody> rb;
    /// Last measured rotation about x, -180..180.
    float blockXRot = 0;
    platform::Ref<platform::Animator> animator;

    static void reflect(platform::TypeBuilder<BlockBehaviour>& t);

    void move();
    void fall();
    void adjustRotationConstraint();
    void goToThrowPosition(float toThrowPosTime, float toThrowedPosTime, float toRepeatPosTime);
    /// Starts the frame-stepped glide to the build controller's throw point.
    void goToThrowPositionCourotine(float duration);
    /// Flies to the customer's current world position and leaves every list at once.
    void goToCustomer(platform::GameObject& customer, float goTime);
    void goDown();
    void setKinematicInactive(platform::Rigidbody* body);
    void fallFromTower(float fallForce);
    void destroy();

    void awake() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const platform::Collision& collision) override;
    void onTriggerEnter(platform::Collider& other) override;

private:
    platform::Routine throwSequence(float a, float b, float c);
    platform::Routine glideToThrowPosition(float duration);
    platform::Rigidbody* body();
};
