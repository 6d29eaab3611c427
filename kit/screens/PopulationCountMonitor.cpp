/*
 * Turns a population manager's change events into a counting label. The subscription lasts from
 * onEnable to onDisable. Each event replaces the running tween, and every tween step goes through
 * SetMonitorText, which records the number as well as writing it.
 */
#include "kit/screens/PopulationCountMonitor.hpp"

#include "kit/population/PopulationManagerBase.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Text.hpp"

#include <string>

namespace Vantor::Monitors {

void PopulationCountMonitor::reflect(platform::TypeBuilder<PopulationCountMonitor>& t) {
    t.field("_populationManagerBase", &PopulationCountMonitor::_populationManagerBase)
        .field("_monitorText", &PopulationCountMonitor::_monitorText)
        .field("_previousCount", &PopulationCountMonitor::_previousCount);
}

void PopulationCountMonitor::onEnable() {
    if (auto* manager = _populationManagerBase.get())
        _populationChanged = manager->PopulationChanged.connect(
            this, &PopulationCountMonitor::PopulationManagerBase_PopulationChanged);
}

void PopulationCountMonitor::onDisable() {
    _populationChanged.disconnect();
}

void PopulationCountMonitor::PopulationManagerBase_PopulationChanged(int count) {
    UpdateText(count);
}

void PopulationCountMonitor::UpdateText(int count) {
    // The old tween has to stop first, or two of them would write the label and _previousCount in
    // turn.
    _valueSmoothingTween.kill();
    _valueSmoothingTween = platform::tw::valueInt(_previousCount, count, kSmoothingDuration,
                                                  [this](int v) { SetMonitorText(v); })
                               .setLink(*this)
                               .setRecyclable(true); // every loss in a battle starts one
}

void PopulationCountMonitor::SetMonitorText(int count) {
    // Recorded at each step, not at the end: if a count from 10 to 20 is interrupted at 14 by a
    // change to 8, the next one runs from 14 down to 8.
    _previousCount = count;
    if (platform::Text* label = _monitorText.get()) label->text = std::to_string(count);
}

} // namespace Vantor::Monitors
