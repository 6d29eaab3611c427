/*
 * Passes each Trigger call straight on to what is wired to OnTrigger; it keeps no time and checks
 * no state of its own.
 */
#include "kit/modifiers/IntervalTriggerModifiable.hpp"

namespace Vantor::Modifiables {

void IntervalTriggerModifiable::reflect(platform::TypeBuilder<IntervalTriggerModifiable>& t) {
    t.field("OnTrigger", &IntervalTriggerModifiable::OnTrigger)
        .op("Trigger", &IntervalTriggerModifiable::Trigger);
}

void IntervalTriggerModifiable::Trigger() {
    OnTrigger.invoke();
}

} // namespace Vantor::Modifiables
