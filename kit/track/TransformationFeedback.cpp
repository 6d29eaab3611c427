/*
 * Compares each announced level with the one before it to choose between two sounds. The
 * connection lasts while the component is enabled, and `_lastLevel` is the only state carried
 * between calls.
 */
#include "kit/track/TransformationFeedback.hpp"

#include "kit/modifiers/TransformationModifier.hpp"
#include "platform/audio/AudioSource.hpp"

namespace Vantor {

void TransformationFeedback::reflect(platform::TypeBuilder<TransformationFeedback>& t) {
    t.field("_transformationModifier", &TransformationFeedback::_transformationModifier)
        .field("_levelUpSound", &TransformationFeedback::_levelUpSound)
        .field("_levelDownSound", &TransformationFeedback::_levelDownSound)
        .field("_lastLevel", &TransformationFeedback::_lastLevel);
}

void TransformationFeedback::onEnable() {
    if (auto* modifier = _transformationModifier.get())
        _levelChanged = modifier->LevelChanged.connect(
            this, &TransformationFeedback::TransformationModifier_LevelChanged);
}

void TransformationFeedback::onDisable() {
    _levelChanged.disconnect();
}

void TransformationFeedback::TransformationModifier_LevelChanged(int level) {
    // From level 0 to 1 the up sound is chosen, from 2 to 1 the down sound. The level is stored
    // even if the chosen source is unset, so the next comparison stays right.
    platform::AudioSource* source = level > _lastLevel ? _levelUpSound.get() : _levelDownSound.get();
    _lastLevel = level;
    if (source) source->play();
}

} // namespace Vantor
