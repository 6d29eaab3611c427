/*
 * Packs the box's current fields into a ColliderShape, and compares a given shape against that
 * same packing.
 */
#include "platform/physics/BoxCollider.hpp"

namespace platform {

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = center;
    s.size = size;
    return s;
}

bool BoxCollider::hasShape(const ColliderShape& s) const {
    return BoxCollider::shape() == s;
}

} // namespace platform
