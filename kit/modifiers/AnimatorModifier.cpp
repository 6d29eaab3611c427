/*
 * Passes one animation call on to the AnimatorModifiable of each pool entity. Initialize has to
 * run first: it builds the receiver list, turns the two parameter names into hashes and
 * initializes the receivers, and PlayLocomotion and PlayJump then work from that list and those
 * hashes alone.
 */
#include "kit/modifiers/AnimatorModifier.hpp"

#include "platform/animation/Animator.hpp"

namespace Vantor::GenericModifiers {

void AnimatorModifier::reflect(platform::TypeBuilder<AnimatorModifier>& t) {
    reflectBase(t);
    t.field("_moveParameterName", &AnimatorModifier::_moveParameterName)
        .field("_jumpParameterName", &AnimatorModifier::_jumpParameterName)
        .field("_moveHash", &AnimatorModifier::_moveHash)
        .field("_jumpHash", &AnimatorModifier::_jumpHash)
        .op("PlayLocomotion", &AnimatorModifier::PlayLocomotion)
        .op("PlayJump", &AnimatorModifier::PlayJump);
}

void AnimatorModifier::Initialize(PopulationManagers::PopulationManagerBase& populationManagerBase) {
    GenericModifier::Initialize(populationManagerBase);
    // Hashed once here, so a name changed later has no effect until Initialize runs again.
    _moveHash = platform::Animator::stringToHash(_moveParameterName);
    _jumpHash = platform::Animator::stringToHash(_jumpParameterName);
    for (const auto& receiver : EffectReceivers)
        if (Modifiables::AnimatorModifiable* r = receiver.get()) r->Initialize();
}

void AnimatorModifier::PlayLocomotion(float movement) {
    // Hidden members are not skipped: SetMove remembers the value, so a member shown later starts
    // with the current movement.
    for (const auto& receiver : EffectReceivers)
        if (Modifiables::AnimatorModifiable* r = receiver.get()) r->SetMove(_moveHash, movement);
}

void AnimatorModifier::PlayJump() {
    for (const auto& receiver : EffectReceivers)
        if (Modifiables::AnimatorModifiable* r = receiver.get()) r->SetTrigger(_jumpHash);
}

} // namespace Vantor::GenericModifiers
