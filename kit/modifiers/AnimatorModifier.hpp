#pragma once
// Drives the state machines of every crowd member: the move parameter with the runner's
// locomotion and a jump trigger.

#include "kit/modifiers/AnimatorModifiable.hpp"
#include "kit/modifiers/GenericModifier.hpp"

#include <string>

namespace Vantor::GenericModifiers {

class AnimatorModifier : public GenericModifier<Modifiables::AnimatorModifiable> {
public:
    std::string _moveParameterName;
    std::string _jumpParameterName;
    int _moveHash = 0;
    int _jumpHash = 0;

    static void reflect(platform::TypeBuilder<AnimatorModifier>& t);

    void Initialize(PopulationManagers::PopulationManagerBase& populationManagerBase) override;
    /// Sets the move parameter on every member.
    void PlayLocomotion(float movement);
    /// Sets the jump trigger on every member's active animator.
    void PlayJump();
};

} // namespace Vantor::GenericModifiers
