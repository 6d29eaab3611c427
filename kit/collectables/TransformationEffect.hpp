#pragma once
// Changes the transformation level of the collecting population: a direct, clamped level step, or
// experience that may cross level thresholds. It acts through the TransformationModifier next to
// the population manager; without one it does nothing.

#include "kit/collectables/CollectableEffectBase.hpp"

namespace Vantor::CollectableEffects {

class TransformationEffect : public CollectableEffectBase {
public:
    bool _useDirectTransformation = false;
    int _levelAddAmount = 0;
    int _experienceToAdd = 0;

    static void reflect(platform::TypeBuilder<TransformationEffect>& t);

    void ApplyEffect(PopulationManagers::PopulationManagerBase& populationManager) override;
};

} // namespace Vantor::CollectableEffects
