/*
 * Copies the capsule's fields into a ColliderShape as they stand: no limit on height or direction
 * is applied here.
 */
#include "platform/physics/CapsuleCollider.hpp"

namespace platform {

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

bool CapsuleCollider::hasShape(const ColliderShape& s) const {
    return CapsuleCollider::shape() == s;
}

} // namespace platform
