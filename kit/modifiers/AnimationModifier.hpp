#pragma once
// Drives the legacy clips of every crowd member: run or idle with the runner's locomotion, and a
// jump on the members that are shown.

#include "kit/modifiers/AnimationModifiable.hpp"
#include "kit/modifiers/GenericModifier.hpp"

#include <string>

namespace Vantor::GenericModifiers {

class AnimationModifier : public GenericModifier<Modifiables::AnimationModifiable> {
public:
    std::string _idleAnimationName = "IdleLegacy";
    std::string _runAnimationName = "RunLegacy";
    std::string _jumpAnimationName = "JumpLegacy";

    static void reflect(platform::TypeBuilder<AnimationModifier>& t);

    void Initialize(PopulationManagers::PopulationManagerBase& populationManagerBase) override;
    /// Run clip above a motion of 0.2, idle clip otherwise, on every member.
    void PlayLocomotion(float motion);
    /// Jump clip on every shown member.
    void Jump();
};

} // namespace Vantor::GenericModifiers
