#pragma once
// The visual level of one crowd member: one model per level, swapped with a shrink of the old one
// and a grow of the new one, or reported to the scene when the member does not swap models.

#include "kit/modifiers/ITransformator.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/SceneEvent.hpp"
#include "platform/tween/TweenHandle.hpp"

#include <vector>

namespace platform {
class ParticleSystem;
}

namespace Vantor::Modifiables {

class TransformationModifiable : public platform::Component, public Interfaces::ITransformator {
public:
    static constexpr float _smoothingDuration = 0.5f;

    bool _shouldChangeGameObjects = true;
    std::vector<platform::Ref<platform::GameObject>> _renderersByLevel;
    platform::SceneEventT<int> _onLevelChanged;
    bool _useTransformationParticle = false;
    platform::Ref<platform::ParticleSystem> _transformationParticle;
    platform::TweenHandle _deactivateTween;
    platform::TweenHandle _activateTween;
    int _currentLevel = 0;
    int _defaultLevel = 0;
    platform::Event<platform::GameObject*> TransformedEvent;

    static void reflect(platform::TypeBuilder<TransformationModifiable>& t);

    /// Number of visual levels.
    int MaxLevel() const { return static_cast<int>(_renderersByLevel.size()); }
    int DefaultLevel() const { return _defaultLevel; }
    /// Sets the default and the current level alike, without touching the visuals.
    void DefaultLevel(int level) {
        _defaultLevel = level;
        _currentLevel = level;
    }
    platform::Event<platform::GameObject*>& Transformed() override { return TransformedEvent; }

    /// Shows a level on this member.
    void SetLevel(int level);
    /// Steps the level by `value`, kept inside the levels this member has.
    void SetLevelAdditive(int value);

    void onDisable() override;
    void onDestroy() override;

private:
    void ChangeGameObject(int level);
};

} // namespace Vantor::Modifiables
