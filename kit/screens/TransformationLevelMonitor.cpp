/*
 * Follows one of two integer events of a transformation modifier, level or experience, and counts
 * a label towards each value received. Both events share one handler, so everything after the
 * connection is the same for either. _previousCount links successive tweens, being the end of one
 * and the start of the next.
 */
#include "kit/screens/TransformationLevelMonitor.hpp"

#include "kit/modifiers/TransformationModifier.hpp"
#include "platform/tween/Tweens.hpp"
#include "platform/ui/Text.hpp"

#include <string>

namespace Vantor::Monitors {

void TransformationLevelMonitor::reflect(platform::TypeBuilder<TransformationLevelMonitor>& t) {
    t.field("_transformationModifier", &TransformationLevelMonitor::_transformationModifier)
        .field("_monitorText", &TransformationLevelMonitor::_monitorText)
        .field("_monitorExperience", &TransformationLevelMonitor::_monitorExperience)
        .field("_previousCount", &TransformationLevelMonitor::_previousCount);
}

void TransformationLevelMonitor::onEnable() {
    auto* modifier = _transformationModifier.get();
    if (!modifier) return;
    // The choice is made at enabling; switching _monitorExperience later takes effect only at the
    // next onEnable.
    auto& event = _monitorExperience ? modifier->ExperienceChanged : modifier->LevelChanged;
    _changed = event.connect(this, &TransformationLevelMonitor::TransformationModifier_Changed);
}

void TransformationLevelMonitor::onDisable() {
    _changed.disconnect();
}

void TransformationLevelMonitor::TransformationModifier_Changed(int count) {
    UpdateText(count);
}

void TransformationLevelMonitor::UpdateText(int count) {
    // Ends the earlier count before its successor reads _previousCount and starts writing the same
    // label.
    _valueSmoothingTween.kill();
    _valueSmoothingTween = platform::tw::valueInt(_previousCount, count, kSmoothingDuration,
                                                  [this](int v) { SetMonitorText(v); })
                               .setLink(*this)
                               .setRecyclable(true); // every change starts one
}

void TransformationLevelMonitor::SetMonitorText(int count) {
    // Updated even when there is no label, so the count goes on from the right number if one is
    // assigned later.
    _previousCount = count;
    if (platform::Text* label = _monitorText.get()) label->text = std::to_string(count);
}

} // namespace Vantor::Monitors
