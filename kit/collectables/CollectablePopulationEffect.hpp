#pragma once
// Adds members, or multiplies the crowd, when collected. A stack throws its lost items out as
// collectables carrying this effect; an item picked up in flight is no longer removed by its throw
// timer (its Collectable removes it instead). A multiply ratio of 0 does nothing here.

#include "kit/collectables/CollectableEffectBase.hpp"
#include "kit/population/Throwable.hpp"
#include "platform/core/Math.hpp"
#include "platform/tween/TweenHandle.hpp"

namespace Vantor::CollectableEffects {

class CollectablePopulationEffect : public CollectableEffectBase, public PopulationManagers::Throwable {
public:
    bool _useMultiply = false;
    int _increaseAmount = 1;
    float _multiplyRatio = 1.5f;
    platform::TweenHandle _jumpTween;
    platform::TweenHandle _destroyTween;

    static void reflect(platform::TypeBuilder<CollectablePopulationEffect>& t);

    void ApplyEffect(PopulationManagers::PopulationManagerBase& populationManager) override;
    /// Jumps the object by `relativePosition` from where it stands (height 2, 2.5 s, out-back) and
    /// removes it 10 s later unless it is collected first.
    void Throw(const platform::Vec3& relativePosition) override;
};

} // namespace Vantor::CollectableEffects
