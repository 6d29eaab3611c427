/*
 * A box collider: the base's center and trigger flag plus full edge lengths, in the object's own
 * units.
 */
#pragma once

#include "platform/physics/Collider.hpp"

namespace platform {

class BoxCollider : public Collider {
public:
    PhysicsField<Vec3> size{Vec3(1)};

    static void reflect(TypeBuilder<BoxCollider>& t) {
        // Registers center and isTrigger ahead of size.
        reflectBase(t);
        t.field("size", &BoxCollider::size);
    }
    ColliderShape shape() const override;
    bool hasShape(const ColliderShape& s) const override;
};

} // namespace platform
