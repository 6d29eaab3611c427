/*
 * Swaps the model of one member when its level changes, or passes the level to a scene event when
 * model swapping is off. Both level setters end in SetLevel, which drops a repeat of the current
 * level and otherwise does the swap, stores the level and plays the optional particle. Disabling
 * the component sends it back to its default level the same way.
 */
#include "kit/modifiers/TransformationModifiable.hpp"

#include "kit/tweening/TweeningHelper.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/ParticleSystem.hpp"

#include <algorithm>

namespace Vantor::Modifiables {

void TransformationModifiable::reflect(platform::TypeBuilder<TransformationModifiable>& t) {
    t.field("_shouldChangeGameObjects", &TransformationModifiable::_shouldChangeGameObjects)
        .field("_renderersByLevel", &TransformationModifiable::_renderersByLevel)
        .field("_onLevelChanged", &TransformationModifiable::_onLevelChanged)
        .field("_useTransformationParticle", &TransformationModifiable::_useTransformationParticle)
        .field("_transformationParticle", &TransformationModifiable::_transformationParticle)
        .field("_currentLevel", &TransformationModifiable::_currentLevel)
        .field("_defaultLevel", &TransformationModifiable::_defaultLevel)
        .op("SetLevel", &TransformationModifiable::SetLevel)
        .op("SetLevelAdditive", &TransformationModifiable::SetLevelAdditive);
}

void TransformationModifiable::SetLevel(int level) {
    if (level == _currentLevel) return;
    if (_shouldChangeGameObjects)
        ChangeGameObject(level);
    else
        _onLevelChanged.invoke(level);
    // Stored only after the swap, because ChangeGameObject still reads _currentLevel to find the
    // model to hide.
    _currentLevel = level;
    if (_useTransformationParticle)
        if (platform::ParticleSystem* particle = _transformationParticle.get()) particle->play();
}

void TransformationModifiable::SetLevelAdditive(int value) {
    // With 3 models and level 1, adding 5 gives 6, clamped to 2. The inner max holds the upper
    // bound at 0 for an empty list, since std::clamp must not get an upper bound below the lower
    // one.
    SetLevel(std::clamp(_currentLevel + value, 0, std::max(0, MaxLevel() - 1)));
}

void TransformationModifiable::ChangeGameObject(int level) {
    // Levels outside the models this member has are left alone rather than read past the list.
    const auto modelOf = [this](int i) -> platform::GameObject* {
        return i >= 0 && i < MaxLevel() ? _renderersByLevel[static_cast<std::size_t>(i)].get() : nullptr;
    };
    if (platform::GameObject* old = modelOf(_currentLevel))
        _deactivateTween = Tweening::TweeningHelper::DeactivateSlowly(old->transform(), _smoothingDuration);
    platform::GameObject* next = modelOf(level);
    if (next) _activateTween = Tweening::TweeningHelper::ShowSmoothly(next->transform(), _smoothingDuration);
    // Raised even when the new level has no model, so listeners must accept a null pointer.
    TransformedEvent.raise(next);
}

void TransformationModifiable::onDisable() {
    SetLevel(_defaultLevel);
}

void TransformationModifiable::onDestroy() {
    _deactivateTween.kill();
    _activateTween.kill();
}

} // namespace Vantor::Modifiables
