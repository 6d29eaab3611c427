/*
 * Looks up the TransformationModifier on the population manager's object at the moment of
 * collecting and hands it one configured amount.
 */
#include "kit/collectables/TransformationEffect.hpp"

#include "kit/modifiers/TransformationModifier.hpp"
#include "kit/population/PopulationManagerBase.hpp"
#include "platform/core/GameObject.hpp"

namespace Vantor::CollectableEffects {

void TransformationEffect::reflect(platform::TypeBuilder<TransformationEffect>& t) {
    t.field("_useDirectTransformation", &TransformationEffect::_useDirectTransformation)
        .field("_levelAddAmount", &TransformationEffect::_levelAddAmount)
        .field("_experienceToAdd", &TransformationEffect::_experienceToAdd);
}

void TransformationEffect::ApplyEffect(PopulationManagers::PopulationManagerBase& populationManager) {
    auto* modifier = populationManager.gameObject().getComponent<GenericModifiers::TransformationModifier>();
    if (!modifier) return;
    // Only one amount is used: with the flag set and _levelAddAmount 2, the modifier is asked for
    // a step of 2 and _experienceToAdd is not read.
    if (_useDirectTransformation)
        modifier->AdjustEffectReceiverLevels(_levelAddAmount);
    else
        modifier->TransformIndirectly(_experienceToAdd);
}

} // namespace Vantor::CollectableEffects
