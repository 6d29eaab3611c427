/*
 * Forwards one of two configured changes to the population manager it is given.
 */
#include "kit/collectables/PopulationEffect.hpp"

#include "kit/population/PopulationManagerBase.hpp"

namespace Vantor::CollectableEffects {

void PopulationEffect::reflect(platform::TypeBuilder<PopulationEffect>& t) {
    t.field("_useMultiply", &PopulationEffect::_useMultiply)
        .field("_increaseAmount", &PopulationEffect::_increaseAmount)
        .field("_multiplyRatio", &PopulationEffect::_multiplyRatio);
}

void PopulationEffect::ApplyEffect(PopulationManagers::PopulationManagerBase& manager) {
    // Only the chosen number is read. The ratio is passed on even when it is 0, whereas
    // CollectablePopulationEffect skips that case.
    if (_useMultiply)
        manager.MultiplyPopulation(_multiplyRatio);
    else
        manager.AddPopulation(_increaseAmount);
}

} // namespace Vantor::CollectableEffects
