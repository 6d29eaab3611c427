/*
 * Subtracts hits from a target's points and raises events for the hit and the death.
 */
#include "kit/battle/Damageable.hpp"

namespace Vantor {

void Damageable::TakeHit(int hitDamage) {
    if (_hitPoint <= 0) return;
    // Raised before the subtraction: for 30 points and a hit of 10, listeners get 20 remaining
    // while HitPoint() still returns 30.
    OnTakingHit.invoke(HitDamageInfo(hitDamage, _hitPoint - hitDamage));
    _hitPoint -= hitDamage;
    if (_hitPoint <= 0) _onDied.invoke();
}

void Damageable::reflect(platform::TypeBuilder<Damageable>& t) {
    t.field("_hitPoint", &Damageable::_hitPoint)
        .field("OnTakingHit", &Damageable::OnTakingHit)
        .field("_onDied", &Damageable::_onDied)
        .op("TakeHit", &Damageable::TakeHit);
}

} // namespace Vantor
