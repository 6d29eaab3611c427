#pragma once
// A pooled projectile: flies along its forward direction, deals its damage to the first Damageable
// whose collider enters its trigger volume, and goes back to its pool on a hit or after 1.5 s.

#include "platform/core/Component.hpp"
#include "platform/physics/PhysicsListeners.hpp"
#include "platform/tween/TweenHandle.hpp"

namespace platform {
class Rigidbody;
}

namespace Vantor::DataAssets {
class ProjectilePool;
}

namespace Vantor {

class Projectile : public platform::Component, public platform::TriggerListener {
public:
    static constexpr float kLifetime = 1.5f;

    platform::Ref<platform::Rigidbody> _rigidbody;
    int _hitDamage = 0;
    float _speed = 0;
    platform::TweenHandle _delayedCall;

    static void reflect(platform::TypeBuilder<Projectile>& t);

    /// The pool asset this projectile came from.
    DataAssets::ProjectilePool* Pool() const { return pool_; }
    void Pool(DataAssets::ProjectilePool* pool) { pool_ = pool; }

    void Fire();
    void Release();

    void onTriggerEnter(platform::Collider& other) override;
    void onDestroy() override;

private:
    DataAssets::ProjectilePool* pool_ = nullptr;
};

} // namespace Vantor
