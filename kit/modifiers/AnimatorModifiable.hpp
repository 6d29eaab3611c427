#pragma once
// The state-machine side of a crowd member: sets parameters on the member's active animator and
// keeps the move parameter so that a new visual level (or a member shown again) picks it up.

#include "kit/modifiers/ITransformator.hpp"
#include "platform/core/Component.hpp"

namespace platform {
class Animator;
}

namespace Vantor::Modifiables {

class AnimatorModifiable : public platform::Component {
public:
    platform::Ref<platform::Animator> _defaultAnimator;
    platform::Ref<Interfaces::ITransformator> _transformator;
    platform::Ref<platform::Animator> _activeAnimator;
    int _moveHash = 0;
    float _moveValue = 0;

    static void reflect(platform::TypeBuilder<AnimatorModifiable>& t);

    void Initialize();
    /// Sets the float parameter and remembers it as the move parameter.
    void SetMove(int id, float value);
    void SetFloat(int id, float value);
    void SetTrigger(int id);

    void onEnable() override;

private:
    void Transformator_Transformed(platform::GameObject* obj);
    void BindWaitingModels();

    bool waitingModelsBound_ = false;
};

} // namespace Vantor::Modifiables
