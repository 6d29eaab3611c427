#pragma once
// The base of every collider. Colliders on a rigid body's object and on its children (down to the
// next rigid body) make one compound body; a collider with no rigid body above it is static. A
// trigger reports entries instead of blocking. Disabling the component, or hiding its object,
// takes the collider out of the world.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/PhysicsField.hpp"

#include <cstdint>

namespace platform {

class PhysicsWorld;
class Rigidbody;
namespace bullet {
struct ColliderRecord;
class Scene;
} // namespace bullet

/// A collider's shape in its object's own units (the object's scale is applied on top). Negative
/// sizes count by their magnitude; shapes never get thinner than 1e-4.
struct ColliderShape {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 center{0};
    Vec3 size{1}; ///< box: full edge lengths
    float radius = 0.5f;
    float height = 2;  ///< capsule: end to end, caps included
    int direction = 1; ///< capsule axis: 0 x, 1 y, 2 z
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    PhysicsField<Vec3> center{Vec3(0)};
    PhysicsField<bool> isTrigger = false;

    template <class B>
    static void reflectBase(B& t) {
        t.field("center", &Collider::center).field("isTrigger", &Collider::isTrigger);
    }

    /// Switches between blocking and reporting entries; takes effect at the next physics step.
    void setTrigger(bool trigger) { isTrigger = trigger; }
    /// The rigid body this collider moves with, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// The world box around the collider as it stands now.
    Bounds bounds() const;
    /// Part of the physics world right now (enabled, on an active object, world installed).
    bool inWorld() const { return record_ != nullptr; }

    virtual ColliderShape shape() const = 0;
    /// Whether shape() reads `s`; the physics world asks it of every collider every step, so each
    /// kind answers without handing a whole shape back.
    virtual bool hasShape(const ColliderShape& s) const { return shape() == s; }

    void onEnable() override;
    void onDisable() override;

protected:
    PhysicsWorld* world() const { return world_; }

private:
    friend class bullet::Scene;
    bullet::ColliderRecord* record_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

} // namespace platform
