#include "kit/modifiers/ProjectilePool.hpp"

#include "kit/WaitingCopy.hpp"
#include "kit/modifiers/Projectile.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Template.hpp"
#include "platform/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <vector>

namespace Vantor::DataAssets {

void ProjectilePool::reflect(platform::TypeBuilder<ProjectilePool>& t) {
    t.field("_projectilePrefab", &ProjectilePool::_projectilePrefab)
        .field("_collectionCheck", &ProjectilePool::_collectionCheck)
        .field("_defaultCapacity", &ProjectilePool::_defaultCapacity)
        .field("_maxSize", &ProjectilePool::_maxSize);
}

void ProjectilePool::onEnable() {
    using Entry = platform::Ref<Projectile>;
    _projectilePool = std::make_unique<platform::ObjectPool<Entry>>(
        [this]() -> Entry {
            if (!_projectilePrefab) return nullptr;
            platform::Engine& engine = platform::Engine::current();
            platform::GameObject& copy = warming_ ? engine.instantiateInactive(*_projectilePrefab)
                                                  : engine.instantiate(*_projectilePrefab);
            if (warming_) prepareWaitingCopy(copy); // shown in play, by a shot
            Projectile* projectile = copy.getComponentInChildren<Projectile>(true);
            if (projectile) projectile->Pool(this);
            return projectile;
        },
        [this](Entry& p) {
            if (warming_) return;
            if (Projectile* projectile = p.get()) projectile->gameObject().setActive(true);
        },
        [](Entry& p) {
            if (Projectile* projectile = p.get()) projectile->gameObject().setActive(false);
        },
        [](Entry& p) {
            if (Projectile* projectile = p.get())
                platform::Engine::current().destroy(projectile->gameObject());
        },
        _collectionCheck, _defaultCapacity, _maxSize);
    // Copies shown in play, warmed or not, take physics records as they first show; room for as
    // many as the pool keeps is made now.
    platform::Engine& engine = platform::Engine::current();
    if (auto* physics = engine.subsystem<platform::PhysicsWorld>(); physics && _projectilePrefab)
        physics->reserveFor(_projectilePrefab->root(), _projectilePool->maxSize());
}

Projectile* ProjectilePool::Get() {
    if (!_projectilePool) onEnable();
    // Projectiles kept across a scene load went with their scene; they are dropped here and the pool
    // makes new ones, so a shot never comes back empty while the template is good.
    for (;;) {
        const bool hadFree = _projectilePool->countInactive() > 0;
        platform::Ref<Projectile> projectile = _projectilePool->get();
        if (Projectile* p = projectile.get()) return p;
        if (!hadFree) return nullptr;
    }
}

void ProjectilePool::Prewarm(int count) {
    if (!_projectilePool) onEnable();
    if (!_projectilePrefab) return;
    const int target = std::min(count, _projectilePool->maxSize());
    // Taking the waiting ones from the top and making the rest, then giving them back in reverse,
    // leaves the waiting ones on top in their order: the next shot takes what it would have taken
    // anyway. Ones gone with an earlier scene are dropped on the way, as Get drops them.
    std::vector<platform::Ref<Projectile>> taken;
    taken.reserve(static_cast<std::size_t>(target));
    warming_ = true;
    while (static_cast<int>(taken.size()) < target) {
        const bool hadFree = _projectilePool->countInactive() > 0;
        platform::Ref<Projectile> projectile = _projectilePool->get();
        if (projectile.get())
            taken.push_back(projectile);
        else if (!hadFree)
            break; // the template makes no projectile
    }
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        _projectilePool->release(*it);
    warming_ = false;
}

void ProjectilePool::Release(Projectile& projectile) {
    if (!_projectilePool) onEnable();
    _projectilePool->release(&projectile);
}

} // namespace Vantor::DataAssets
