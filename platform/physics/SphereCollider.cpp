/*
 * Describes the sphere as a ColliderShape built afresh from the current fields, and compares a
 * given shape against that description.
 */
#include "platform/physics/SphereCollider.hpp"

namespace platform {

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

bool SphereCollider::hasShape(const ColliderShape& s) const {
    return SphereCollider::shape() == s;
}

} // namespace platform
