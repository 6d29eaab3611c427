/*
 * Collects frame time in Tick and, when the interval is reached, has each receiver that is active
 * in the hierarchy shoot once. Initialize builds the receiver list, readies each receiver and then
 * fills the projectile pools, so that copies are made up front and not during play.
 */
#include "kit/modifiers/ProjectileShooterModifier.hpp"

#include "kit/modifiers/Projectile.hpp"
#include "kit/modifiers/ProjectilePool.hpp"
#include "kit/modifiers/ProjectileShooter.hpp"
#include "platform/core/Engine.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Vantor::GenericModifiers {

void ProjectileShooterModifier::reflect(platform::TypeBuilder<ProjectileShooterModifier>& t) {
    reflectBase(t);
    t.field("_shootInterval", &ProjectileShooterModifier::_shootInterval)
        .field("_timer", &ProjectileShooterModifier::_timer);
}

void ProjectileShooterModifier::Initialize(PopulationManagers::PopulationManagerBase& populationManagerBase) {
    GenericModifier::Initialize(populationManagerBase);
    for (const auto& receiver : EffectReceivers)
        if (Modifiables::ProjectileShooterModifiable* r = receiver.get()) r->Initialize();
    // Needs the receiver list built above, both to count the members and to find their guns.
    PrewarmPools();
}

void ProjectileShooterModifier::PrewarmPools() {
    // Every member of the pool may fire once per interval, each shot living its lifetime: that many
    // projectiles can be in flight at once (each pool keeps at most its own maximum waiting).
    const int perMember = _shootInterval > 0
                              ? static_cast<int>(std::ceil(Projectile::kLifetime / _shootInterval))
                              : std::numeric_limits<int>::max();
    // Widened before the multiplication: perMember is the largest int when the interval is zero or
    // less, and the product would overflow an int.
    const auto members = static_cast<long long>(EffectReceivers.size());
    // With an interval of 0.4 s, 1.5 / 0.4 = 3.75 rounds up to 4 shots per member, so 30 members
    // want 120; a pool whose maximum is 100 still warms only 100.
    const int wanted =
        static_cast<int>(std::min<long long>(members * perMember, std::numeric_limits<int>::max()));
    // Guns can share a pool asset, so each pool is listed once. The count passed on is the total
    // for all members, not a share per gun, and guns on inactive levels are searched too.
    std::vector<DataAssets::ProjectilePool*> pools;
    for (const auto& receiver : EffectReceivers)
        if (Modifiables::ProjectileShooterModifiable* r = receiver.get())
            for (ProjectileShooter* shooter :
                 r->gameObject().getComponentsInChildren<ProjectileShooter>(true))
                if (DataAssets::ProjectilePool* pool = shooter->_projectilePool.get())
                    if (std::find(pools.begin(), pools.end(), pool) == pools.end()) pools.push_back(pool);
    for (DataAssets::ProjectilePool* pool : pools)
        pool->Prewarm(wanted);
}

void ProjectileShooterModifier::Tick() {
    const float t = _timer + engine().time().deltaTime;
    _timer = t;
    if (t < _shootInterval) return;
    // The remainder is kept so the rate does not drift: interval 0.2, timer 0.15 and frame 0.1
    // fire once and leave 0.05.
    _timer = t - _shootInterval;
    Shoot();
}

void ProjectileShooterModifier::Shoot() {
    for (const auto& receiver : EffectReceivers)
        if (Modifiables::ProjectileShooterModifiable* r = receiver.get())
            if (r->gameObject().activeInHierarchy()) r->Shoot();
}

} // namespace Vantor::GenericModifiers
