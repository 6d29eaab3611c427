#pragma once

#include "platform/physics/Collider.hpp"

namespace platform {

class CapsuleCollider : public Collider {
public:
    PhysicsField<float> radius = 0.5f;
    /// End to end, caps included; never shorter than the two caps.
    PhysicsField<float> height = 2;
    /// Axis of the capsule in the object's space: 0 x, 1 y, 2 z (other values are clamped to these).
    PhysicsField<int> direction = 1;

    static void reflect(TypeBuilder<CapsuleCollider>& t) {
        reflectBase(t);
        t.field("radius", &CapsuleCollider::radius)
            .field("height", &CapsuleCollider::height)
            .field("direction", &CapsuleCollider::direction);
    }
    ColliderShape shape() const override;
    bool hasShape(const ColliderShape& s) const override;
};

} // namespace platform
