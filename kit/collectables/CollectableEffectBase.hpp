#pragma once
// What a collectable does to the population that collects it. An effect sits on an object that also
// carries a Collectable, which applies its effects in order.

#include "platform/core/Component.hpp"

namespace Vantor::PopulationManagers {
class PopulationManagerBase;
}

namespace Vantor::CollectableEffects {

class CollectableEffectBase : public platform::Component {
public:
    virtual void ApplyEffect(PopulationManagers::PopulationManagerBase& populationManager) = 0;
};

} // namespace Vantor::CollectableEffects
