/*
 * Sends clip names to the crowd members' AnimationModifiable receivers, which play and remember
 * them. Initialize has to run before any clip is sent, because it gives each receiver its active
 * player.
 */
#include "kit/modifiers/AnimationModifier.hpp"

namespace Vantor::GenericModifiers {

void AnimationModifier::reflect(platform::TypeBuilder<AnimationModifier>& t) {
    reflectBase(t);
    t.field("_idleAnimationName", &AnimationModifier::_idleAnimationName)
        .field("_runAnimationName", &AnimationModifier::_runAnimationName)
        .field("_jumpAnimationName", &AnimationModifier::_jumpAnimationName)
        .op("PlayLocomotion", &AnimationModifier::PlayLocomotion)
        .op("Jump", &AnimationModifier::Jump);
}

void AnimationModifier::Initialize(PopulationManagers::PopulationManagerBase& populationManagerBase) {
    // The base goes first because the loop relies on EffectReceivers, which this class does not
    // fill itself.
    GenericModifier::Initialize(populationManagerBase);
    for (const auto& receiver : EffectReceivers)
        if (Modifiables::AnimationModifiable* r = receiver.get()) r->Initialize();
}

void AnimationModifier::PlayLocomotion(float motion) {
    const std::string& clip = motion > 0.2f ? _runAnimationName : _idleAnimationName;
    // Hidden members are included, so they resume with the current clip when shown.
    for (const auto& receiver : EffectReceivers)
        if (Modifiables::AnimationModifiable* r = receiver.get()) r->Play(clip);
}

void AnimationModifier::Jump() {
    for (const auto& receiver : EffectReceivers)
        if (Modifiables::AnimationModifiable* r = receiver.get())
            if (r->gameObject().activeInHierarchy()) r->Play(_jumpAnimationName);
}

} // namespace Vantor::GenericModifiers
