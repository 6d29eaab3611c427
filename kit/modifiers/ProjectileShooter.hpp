#pragma once
// A gun on one visual level of a crowd member: where projectiles leave and which pool they come from.

#include "platform/core/Asset.hpp"
#include "platform/core/Component.hpp"

namespace Vantor::DataAssets {
class ProjectilePool;
}

namespace Vantor {

class Projectile;

class ProjectileShooter : public platform::Component {
public:
    platform::AssetRef<DataAssets::ProjectilePool> _projectilePool;
    platform::Ref<platform::GameObject> ProjectileSpawnPoint;

    static void reflect(platform::TypeBuilder<ProjectileShooter>& t);

    /// A projectile from the pool, shown; null when the pool cannot make one.
    Projectile* Get();
};

} // namespace Vantor
