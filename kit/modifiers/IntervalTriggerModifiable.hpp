#pragma once
// A crowd member's reaction to the interval clock of IntervalTriggerModifier, wired in the scene.

#include "platform/core/Component.hpp"
#include "platform/core/SceneEvent.hpp"

namespace Vantor::Modifiables {

class IntervalTriggerModifiable : public platform::Component {
public:
    platform::SceneEvent OnTrigger;

    static void reflect(platform::TypeBuilder<IntervalTriggerModifiable>& t);

    void Trigger();
};

} // namespace Vantor::Modifiables
