#pragma once
// The legacy-clip side of a crowd member: plays what the animation modifier asks for on the
// member's active clip player, and carries the clip over when the member changes its visual level.

#include "kit/modifiers/ITransformator.hpp"
#include "platform/core/Component.hpp"

#include <string>

namespace platform {
class Animation;
}

namespace Vantor::Modifiables {

class AnimationModifiable : public platform::Component {
public:
    platform::Ref<platform::Animation> _defaultAnimation;
    platform::Ref<Interfaces::ITransformator> _transformator;
    platform::Ref<platform::Animation> _activeAnimation;
    std::string _playingAnimationName;

    static void reflect(platform::TypeBuilder<AnimationModifiable>& t);

    void Initialize();
    /// Plays the named clip on the active clip player and remembers it.
    void Play(const std::string& animationName);

    void onEnable() override;

private:
    void Transformator_Transformed(platform::GameObject* obj);
};

} // namespace Vantor::Modifiables
