#pragma once
// Hit points of something that is shot at. A dead target (hit points at or below zero) ignores
// further hits; `_onDied` is raised once, on the hit that crosses zero.

#include "kit/battle/HitDamageInfo.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/SceneEvent.hpp"

namespace Vantor {

class Damageable : public platform::Component {
    int _hitPoint = 0;

public:
    platform::SceneEventT<HitDamageInfo> OnTakingHit;
    /// Scene-wired; code may listen through `_onDied.listeners`.
    platform::SceneEvent _onDied;

    int HitPoint() const { return _hitPoint; }
    void SetHitPoint(int hitPoint) { _hitPoint = hitPoint; }

    /// Called by projectiles; scenes may also wire it.
    void TakeHit(int hitDamage);

    static void reflect(platform::TypeBuilder<Damageable>& t);
};

} // namespace Vantor
