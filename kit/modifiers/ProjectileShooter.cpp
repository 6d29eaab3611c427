/*
 * Hands out projectiles from the assigned pool asset; with no pool assigned Get returns null, so
 * callers have to check the result.
 */
#include "kit/modifiers/ProjectileShooter.hpp"

#include "kit/modifiers/ProjectilePool.hpp"

namespace Vantor {

void ProjectileShooter::reflect(platform::TypeBuilder<ProjectileShooter>& t) {
    t.field("_projectilePool", &ProjectileShooter::_projectilePool)
        .field("ProjectileSpawnPoint", &ProjectileShooter::ProjectileSpawnPoint);
}

Projectile* ProjectileShooter::Get() {
    return _projectilePool ? _projectilePool->Get() : nullptr;
}

} // namespace Vantor
