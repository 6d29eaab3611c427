/*
 * Enters colliders into the physics scene when enabled and takes them out when disabled, and
 * answers which body a collider moves with and what world box it fills.
 */
#include "platform/physics/Collider.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/bullet/Records.hpp"
#include "platform/physics/bullet/Scene.hpp"
#include "platform/physics/bullet/Shapes.hpp"

namespace platform {

void Collider::onEnable() {
    world_ = engine().subsystem<PhysicsWorld>();
    if (!world_) {
        log::warning("collider on " + gameObject().path() +
                     " stays out of physics: no physics world installed");
        return;
    }
    world_->scene().addCollider(*this);
}

void Collider::onDisable() {
    // world_ stays null when onEnable found no physics world, so there is nothing to remove.
    if (world_) world_->scene().removeCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A controller belongs to no body, even when placed under one.
    if (dynamic_cast<const CharacterController*>(this)) return nullptr;
    // The record's owner is used while it is up to date; a null owner means static.
    if (record_ && !record_->ownerDirty) return record_->owner ? record_->owner->rb : nullptr;
    // Starts at the collider's own object, so the nearest active body wins; disabled ones are
    // passed over.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (const auto& c : o->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    const Transform& t = transform();
    ColliderShape s = shape();
    const Vec3 scale = t.lossyScale();
    if (dynamic_cast<const CharacterController*>(this)) {
        // The controller's capsule stays upright.
        const Vec3 centre = t.position() + t.rotation() * (s.center * scale);
        // The offset is already part of centre; left in the shape it would count twice.
        s.center = Vec3(0);
        return bullet::shapeBounds(s, centre, math::identity(), scale);
    }
    return bullet::shapeBounds(s, t.position(), t.rotation(), scale);
}

} // namespace platform
