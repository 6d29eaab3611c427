/*
 * Adds up frame time in _timer and, once the interval is reached, calls Trigger on the receivers
 * whose objects are active in the hierarchy.
 */
#include "kit/modifiers/IntervalTriggerModifier.hpp"

#include "platform/core/Engine.hpp"

namespace Vantor::GenericModifiers {

void IntervalTriggerModifier::reflect(platform::TypeBuilder<IntervalTriggerModifier>& t) {
    reflectBase(t);
    t.field("_triggerInterval", &IntervalTriggerModifier::_triggerInterval)
        .field("_timer", &IntervalTriggerModifier::_timer);
}

void IntervalTriggerModifier::Tick() {
    // With an interval of 0.5, a timer of 0.4 and a frame of 0.3 make 0.7: one firing, and 0.2
    // stays in _timer.
    const float t = _timer + engine().time().deltaTime;
    _timer = t;
    if (t < _triggerInterval) return;
    // One firing per tick; what is left over counts towards the next one.
    _timer = t - _triggerInterval;
    Trigger();
}

void IntervalTriggerModifier::Trigger() {
    for (const auto& receiver : EffectReceivers)
        if (Modifiables::IntervalTriggerModifiable* r = receiver.get())
            if (r->gameObject().activeInHierarchy()) r->Trigger();
}

} // namespace Vantor::GenericModifiers
