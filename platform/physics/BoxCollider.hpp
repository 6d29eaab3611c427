#pragma once

#include "platform/physics/Collider.hpp"

namespace platform {

class BoxCollider : public Collider {
public:
    Vec3 size{1};

    static void reflect(TypeBuilder<BoxCollider>& t) {
        reflectBase(t);
        t.field("size", &BoxCollider::size);
    }
    ColliderShape shape() const override;
    bool hasShape(const ColliderShape& s) const override;
};

} // namespace platform
