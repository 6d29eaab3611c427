#pragma once
// A gate's population change: add (negative amounts remove) or multiply (a ratio of 0 empties the
// crowd).

#include "kit/collectables/CollectableEffectBase.hpp"

namespace Vantor::CollectableEffects {

class PopulationEffect : public CollectableEffectBase {
public:
    bool _useMultiply = false;
    int _increaseAmount = 0;
    float _multiplyRatio = 2;

    static void reflect(platform::TypeBuilder<PopulationEffect>& t);

    void ApplyEffect(PopulationManagers::PopulationManagerBase& manager) override;
};

} // namespace Vantor::CollectableEffects
