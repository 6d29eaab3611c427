/*
 * Moves a runner one step for each call of Move, which Player makes on joystick events; the class
 * has no update of its own. Initialize has to come first, since it prepares the constrainer and
 * records the direction that headings are built on. TryStartMovement and TryStopMovement only set
 * a factor of 1 or 0, and Move eases the real speed towards the result. The smoothed movements,
 * their spring velocities and the fall speed carry over from call to call.
 */
#include "kit/locomotion/RunnerMover.hpp"

#include "platform/core/Engine.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace Vantor::Locomotion {

using platform::Vec3;

void RunnerMover::reflect(platform::TypeBuilder<RunnerMover>& t) {
    t.field("_horizontalMoveSpeed", &RunnerMover::_horizontalMoveSpeed)
        .field("_forwardMoveSpeed", &RunnerMover::_forwardMoveSpeed)
        .field("_canControlForwardMovement", &RunnerMover::_canControlForwardMovement)
        .field("_shouldOrientUpDirectionToGround", &RunnerMover::_shouldOrientUpDirectionToGround)
        .field("_orientUpDirectionRange", &RunnerMover::_orientUpDirectionRange)
        .field("_gravityPower", &RunnerMover::_gravityPower)
        .field("_horizontalSmoothingTime", &RunnerMover::_horizontalSmoothingTime)
        .field("_forwardSmoothingTime", &RunnerMover::_forwardSmoothingTime)
        .field("_characterController", &RunnerMover::_characterController)
        .field("_turnToMovingDirection", &RunnerMover::_turnToMovingDirection)
        .field("_gameObjectToTurn", &RunnerMover::_gameObjectToTurn)
        .field("_maxRotatingLimit", &RunnerMover::_maxRotatingLimit)
        .field("_rotationSpeed", &RunnerMover::_rotationSpeed)
        .field("_shouldConstrainMovement", &RunnerMover::_shouldConstrainMovement)
        .field("_movementConstrainer", &RunnerMover::_movementConstrainer)
        .field("_canGoForward", &RunnerMover::_canGoForward)
        .field("_gravitationalVelocity", &RunnerMover::_gravitationalVelocity)
        .field("_horizontalMovement", &RunnerMover::_horizontalMovement)
        .field("_forwardMovement", &RunnerMover::_forwardMovement)
        .field("_horizontalVelocity", &RunnerMover::_horizontalVelocity)
        .field("_forwardVelocity", &RunnerMover::_forwardVelocity)
        .field("_initialForwardDirection", &RunnerMover::_initialForwardDirection)
        .field("_groundNormal", &RunnerMover::_groundNormal)
        .op("TryStartMovement", &RunnerMover::TryStartMovement);
}

void RunnerMover::awake() {
    // What the level editor does when the mover is added: take the controller beside it.
    if (!_characterController) _characterController = getComponent<platform::CharacterController>();
}

void RunnerMover::Initialize() {
    if (_movementConstrainer) _movementConstrainer->Initialize(gameObject());
    // Taken once, so the visual's heading is measured from the starting direction even if this
    // object turns later.
    _initialForwardDirection = transform().forward();
}

void RunnerMover::Move(platform::Vec2 moveDirection) {
    // Move is called from an input event, so a disabled mover would still advance without this
    // test.
    if (!enabled()) return;
    platform::CharacterController* controller = _characterController.get();
    if (!controller) return;

    const float dt = engine().time().frameDelta();
    platform::Transform& self = transform();
    const Vec3 right = self.right();
    const Vec3 forward = self.forward();
    const Vec3 sideways = moveDirection.x * right;

    // The spring keeps its state in _horizontalVelocity between calls, so nothing else should
    // write to it. Half deflection at speed 3 gives a target of 1.5 units per second.
    _horizontalMovement = platform::math::smoothDamp(_horizontalMovement, sideways * _horizontalMoveSpeed,
                                                     _horizontalVelocity, _horizontalSmoothingTime, dt);
    // A _canGoForward of 0 makes the target zero, so the runner eases to a stop instead of halting
    // at once.
    _forwardMovement = platform::math::smoothDamp(
        _forwardMovement, forward * _forwardMoveSpeed * static_cast<float>(_canGoForward), _forwardVelocity,
        _forwardSmoothingTime, dt);

    // Grounded, the fall restarts every update, which keeps the capsule pressed onto the ground.
    if (controller->isGrounded())
        _gravitationalVelocity = _gravityPower * dt;
    else
        _gravitationalVelocity += _gravityPower * dt;

    // The three terms are velocities, and the last dt turns them into a step. Gravity has had one
    // dt already: at -8 and dt 0.02 an airborne runner's fall speed changes by -0.16 per call.
    Vec3 motion = (_forwardMovement + _horizontalMovement + self.up() * _gravitationalVelocity) * dt;
    // Clipping comes before the controller moves, so the constrainer sees the position at the
    // start of the step.
    if (_shouldConstrainMovement && _movementConstrainer)
        motion = _movementConstrainer->GetConstrainedMotion(motion, self.position());
    controller->move(motion);

    if (_shouldOrientUpDirectionToGround) {
        if (auto* world = engine().subsystem<platform::PhysicsWorld>()) {
            // The range only scales the direction, which the query normalises: it can flip the ray
            // (a negative range) or, at 0, leave nothing to cast.
            platform::RaycastHit hit;
            // A miss leaves the last normal in place, which starts as straight up.
            if (world->raycast(self.position(), Vec3(0, -1, 0) * _orientUpDirectionRange, kGroundRayLength,
                               hit))
                _groundNormal = hit.normal;
        }
    }

    if (_turnToMovingDirection) {
        if (platform::GameObject* visual = _gameObjectToTurn.get()) {
            // _maxRotatingLimit weighs the sideways part and is not an angle. Facing (0, 0, 1)
            // with right at (1, 0, 0), a deflection of 0.1 and a limit of 15 give (1.5, 0, 1),
            // about 56 degrees off forward.
            const Vec3 heading = _initialForwardDirection + sideways * _maxRotatingLimit;
            const platform::Quat target = platform::math::lookRotation(heading, _groundNormal);
            platform::Transform& turned = visual->transform();
            // Each call covers a share of the remaining turn, so the visual slows as it nears the
            // target: speed 9 and dt 0.02 cover 18 percent.
            turned.setRotation(platform::math::slerp(turned.rotation(), target, _rotationSpeed * dt));
        }
    }
}

void RunnerMover::TryStartMovement() {
    _canGoForward = 1;
}

// The result says whether release may stop the runner, not whether it was moving; Player uses it
// to decide on the idle animation.
bool RunnerMover::TryStopMovement() {
    if (_canControlForwardMovement) _canGoForward = 0;
    return _canControlForwardMovement;
}

void RunnerMover::OnDestroying() {
    if (_movementConstrainer) _movementConstrainer->OnDestroying();
}

} // namespace Vantor::Locomotion
