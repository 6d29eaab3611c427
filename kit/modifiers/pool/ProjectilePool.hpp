#pragma once
// The queue pool of projectiles (see ObjectPoolerSO); no code of its own.

#include "kit/modifiers/ObjectPoolerSO.hpp"
#include "kit/modifiers/Projectile.hpp"

namespace Vantor::Pool {

class ProjectilePool : public ObjectPoolerSO<Projectile> {
public:
    static void reflect(platform::TypeBuilder<ProjectilePool>& t) { reflectBase(t); }
};

} // namespace Vantor::Pool
