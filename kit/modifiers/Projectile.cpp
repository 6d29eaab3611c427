#include "kit/modifiers/Projectile.hpp"

#include "kit/battle/Damageable.hpp"
#include "kit/modifiers/ProjectilePool.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/tween/Tweens.hpp"

namespace Vantor {

void Projectile::reflect(platform::TypeBuilder<Projectile>& t) {
    t.field("_rigidbody", &Projectile::_rigidbody)
        .field("_hitDamage", &Projectile::_hitDamage)
        .field("_speed", &Projectile::_speed)
        .op("Fire", &Projectile::Fire)
        .op("Release", &Projectile::Release);
}

void Projectile::Fire() {
    if (platform::Rigidbody* body = _rigidbody.get()) body->setVelocity(transform().forward() * _speed);
    _delayedCall.kill();
    // Recyclable: every shot starts one, so a warmed-up pool must not make new tween storage.
    _delayedCall =
        platform::tw::delayedCall(kLifetime, [this] { Release(); }).setLink(*this).setRecyclable(true);
}

void Projectile::onTriggerEnter(platform::Collider& other) {
    // A projectile waiting in its pool is hidden and meets nothing; one in flight hits once.
    Damageable* target = other.gameObject().getComponent<Damageable>();
    if (!target) return;
    target->TakeHit(_hitDamage);
    Release();
}

void Projectile::Release() {
    _delayedCall.kill();
    if (pool_) pool_->Release(*this);
}

void Projectile::onDestroy() {
    _delayedCall.kill();
}

} // namespace Vantor
