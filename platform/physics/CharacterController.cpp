/*
 * Describes the controller as a capsule and moves it, through the physics scene when it is
 * registered there and by plain translation otherwise.
 */
#include "platform/physics/CharacterController.hpp"

#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/bullet/Scene.hpp"

namespace platform {

ColliderShape CharacterController::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    // Fixed to the y axis, since the capsule stands upright.
    s.direction = 1;
    return s;
}

bool CharacterController::hasShape(const ColliderShape& s) const {
    return CharacterController::shape() == s;
}

CharacterController::CollisionFlags CharacterController::move(const Vec3& displacement) {
    if (!world() || !inWorld()) {
        // Not in a world (hidden, disabled or no physics installed): a plain move.
        const float dt = engine().time().frameDelta();
        transform().setPosition(transform().position() + displacement);
        // A zero frame time gives zero velocity instead of a division by zero; 0.1 units in 0.02 s
        // gives 5 units per second.
        velocity_ = dt > 0 ? displacement / dt : Vec3(0);
        grounded_ = false;
        flags_ = CollidedNone;
        return flags_;
    }
    return world()->scene().moveCharacter(*this, displacement);
}

} // namespace platform
