#pragma once
// A capsule moved by explicit displacements: it slides along what it meets, climbs steps up to
// `stepOffset` and slopes up to `slopeLimit`, keeps a grounded flag and the velocity of its last
// move. It blocks nothing and pushes nothing, but triggers it moves into report the entry to both
// sides. The capsule stands upright whatever the object's rotation.

#include "platform/physics/Collider.hpp"

namespace platform {

class CharacterController : public Collider {
public:
    enum CollisionFlags : std::uint32_t {
        CollidedNone = 0,
        CollidedSides = 1u << 0,
        CollidedAbove = 1u << 1,
        CollidedBelow = 1u << 2,
    };

    // What the capsule is built from; the move's own settings below are read as each move is made.
    PhysicsField<float> radius = 0.5f;
    PhysicsField<float> height = 2;
    /// Steepest slope, in degrees, that counts as ground and can be walked up.
    float slopeLimit = 45;
    /// Tallest ledge the controller climbs without being told to.
    float stepOffset = 0.3f;
    /// Gap kept between the capsule and what it rests against.
    float skinWidth = 0.08f;

    static void reflect(TypeBuilder<CharacterController>& t) {
        t.field("radius", &CharacterController::radius)
            .field("height", &CharacterController::height)
            .field("center", &Collider::center)
            .field("slopeLimit", &CharacterController::slopeLimit)
            .field("stepOffset", &CharacterController::stepOffset)
            .field("skinWidth", &CharacterController::skinWidth);
    }

    /// Moves by `displacement` (world units) as far as the colliders around allow, sliding along
    /// them; returns which sides were touched.
    CollisionFlags move(const Vec3& displacement);
    bool isGrounded() const { return grounded_; }
    /// Distance actually moved by the last move, divided by the frame time it was made in.
    Vec3 velocity() const { return velocity_; }
    CollisionFlags collisionFlags() const { return flags_; }

    ColliderShape shape() const override;
    bool hasShape(const ColliderShape& s) const override;

private:
    friend class bullet::Scene;
    bool grounded_ = false;
    Vec3 velocity_{0};
    CollisionFlags flags_ = CollidedNone;
};

} // namespace platform
