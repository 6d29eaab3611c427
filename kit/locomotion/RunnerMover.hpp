#pragma once
// The runner's locomotion. Each update turns the joystick's horizontal deflection into smoothed
// sideways velocity, adds smoothed forward velocity and gravity along the runner's own axes, lets an
// optional constrainer clip the sideways part at the track's edges, and moves the character
// controller. It can also sample the ground normal and turn a visual towards the heading.
// Both smoothings are the critically damped spring of platform::math::smoothDamp.

#include "kit/locomotion/MovementConstrainerBase.hpp"
#include "platform/core/Component.hpp"

namespace platform {
class CharacterController;
}

namespace Vantor::Locomotion {

class RunnerMover : public platform::Component {
public:
    /// Longest ground ray of the up-direction sampling.
    static constexpr float kGroundRayLength = 2.0f;

    float _horizontalMoveSpeed = 3;
    float _forwardMoveSpeed = 3;
    bool _canControlForwardMovement = false;
    bool _shouldOrientUpDirectionToGround = false;
    float _orientUpDirectionRange = 2;
    float _gravityPower = -8;
    float _horizontalSmoothingTime = 0.13f;
    float _forwardSmoothingTime = 0.17f;
    platform::Ref<platform::CharacterController> _characterController;
    bool _turnToMovingDirection = false;
    platform::Ref<platform::GameObject> _gameObjectToTurn;
    float _maxRotatingLimit = 15;
    float _rotationSpeed = 9;
    bool _shouldConstrainMovement = false;
    platform::AssetRef<MovementConstrainerBase> _movementConstrainer;
    int _canGoForward = 0;
    float _gravitationalVelocity = 0;
    platform::Vec3 _horizontalMovement{0};
    platform::Vec3 _forwardMovement{0};
    platform::Vec3 _horizontalVelocity{0};
    platform::Vec3 _forwardVelocity{0};
    platform::Vec3 _initialForwardDirection{0};
    platform::Vec3 _groundNormal{0, 1, 0};

    static void reflect(platform::TypeBuilder<RunnerMover>& t);

    float ForwardMoveSpeed() const { return _forwardMoveSpeed; }
    void ForwardMoveSpeed(float speed) { _forwardMoveSpeed = speed; }

    void Initialize();
    /// One locomotion update with the frame time; only the x component is used.
    void Move(platform::Vec2 moveDirection);
    void TryStartMovement();
    bool TryStopMovement();
    void OnDestroying();

    void awake() override;
};

} // namespace Vantor::Locomotion
