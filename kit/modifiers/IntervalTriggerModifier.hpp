#pragma once
// A clock on the runner that fires the scene-wired reaction of every shown member once per
// interval; a long frame fires once and carries the rest over.

#include "kit/modifiers/GenericModifier.hpp"
#include "kit/modifiers/ITickable.hpp"
#include "kit/modifiers/IntervalTriggerModifiable.hpp"

namespace Vantor::GenericModifiers {

class IntervalTriggerModifier : public GenericModifier<Modifiables::IntervalTriggerModifiable>,
                                public Interfaces::ITickable {
public:
    float _triggerInterval = 0;
    float _timer = 0;

    static void reflect(platform::TypeBuilder<IntervalTriggerModifier>& t);

    void Tick() override;

private:
    void Trigger();
};

} // namespace Vantor::GenericModifiers
