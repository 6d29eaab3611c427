#include "kit/collectables/CollectablePopulationEffect.hpp"

#include "kit/population/PopulationManagerBase.hpp"
#include "platform/core/Engine.hpp"
#include "platform/tween/Tweens.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vantor::CollectableEffects {

namespace {
// Near-equality with zero as the kit's engine vocabulary defines it: in practice only an exact 0
// (or a denormal) counts.
bool approximatelyZero(float r) {
    const float a = std::abs(r);
    return a < std::max(0.000001f * a, 8 * std::numeric_limits<float>::denorm_min());
}
} // namespace

void CollectablePopulationEffect::reflect(platform::TypeBuilder<CollectablePopulationEffect>& t) {
    t.field("_useMultiply", &CollectablePopulationEffect::_useMultiply)
        .field("_increaseAmount", &CollectablePopulationEffect::_increaseAmount)
        .field("_multiplyRatio", &CollectablePopulationEffect::_multiplyRatio)
        .op("Throw", &CollectablePopulationEffect::Throw);
}

void CollectablePopulationEffect::ApplyEffect(PopulationManagers::PopulationManagerBase& manager) {
    _jumpTween.kill();
    _destroyTween.kill();
    if (!_useMultiply)
        manager.AddPopulation(_increaseAmount);
    else if (!approximatelyZero(_multiplyRatio))
        manager.MultiplyPopulation(_multiplyRatio);
}

void CollectablePopulationEffect::Throw(const platform::Vec3& relativePosition) {
    platform::Transform& t = transform();
    // The end point is taken where the item stands now, which is what a relative jump means here.
    _jumpTween =
        platform::tw::jump(t, t.position() + relativePosition, 2, 1, 2.5f).setEase(platform::Ease::OutBack);
    platform::Ref<platform::GameObject> self = &gameObject();
    _destroyTween = platform::tw::delayedCall(10, [self] {
                        if (platform::GameObject* o = self.get()) o->engine().destroy(*o);
                    }).setLink(gameObject());
}

} // namespace Vantor::CollectableEffects
