#pragma once
// What one hit did to a Damageable: the damage dealt and the hit points left after it (which can be
// below zero).

namespace Vantor {

struct HitDamageInfo {
    int HitDamage = 0;
    int RemainingHitPoint = 0;

    HitDamageInfo() = default;
    HitDamageInfo(int hitDamage, int remainingHitPoint)
        : HitDamage(hitDamage), RemainingHitPoint(remainingHitPoint) {}
};

} // namespace Vantor
