/*
 * A collider shaped as a sphere, adding a radius to the base collider's reflected fields;
 * assigning a different radius stamps the shared physics settings counter.
 */
#pragma once

#include "platform/physics/Collider.hpp"

namespace platform {

class SphereCollider : public Collider {
public:
    PhysicsField<float> radius = 0.5f;

    static void reflect(TypeBuilder<SphereCollider>& t) {
        reflectBase(t);
        t.field("radius", &SphereCollider::radius);
    }
    ColliderShape shape() const override;
    bool hasShape(const ColliderShape& s) const override;
};

} // namespace platform
