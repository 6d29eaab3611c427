#pragma once
// The shared pool of one projectile template. Released projectiles are hidden and kept, up to
// `_maxSize`, and the next Get hands back the one released last, so a warmed-up pool spawns nothing.

#include "platform/core/Asset.hpp"
#include "platform/services/ObjectPool.hpp"

#include <memory>

namespace Vantor {
class Projectile;
}

namespace Vantor::DataAssets {

class ProjectilePool : public platform::DataAsset {
public:
    platform::TemplateRef _projectilePrefab;
    bool _collectionCheck = false;
    int _defaultCapacity = 50;
    int _maxSize = 100;
    std::unique_ptr<platform::ObjectPool<platform::Ref<Projectile>>> _projectilePool;

    static void reflect(platform::TypeBuilder<ProjectilePool>& t);

    /// A projectile, shown: the one released last, or a new copy of the template. Null only when
    /// the template is missing or has no Projectile.
    Projectile* Get();
    /// Hides the projectile and keeps it, or removes it when `_maxSize` are already kept.
    void Release(Projectile& projectile);
    /// Fills the pool up to `count` waiting projectiles (at most `_maxSize`) with copies that stay
    /// switched off until a shot takes them, so steady shooting spawns nothing. The next Get still
    /// hands back the projectile released last.
    void Prewarm(int count);

    void onEnable() override;

private:
    bool warming_ = false;
};

} // namespace Vantor::DataAssets
