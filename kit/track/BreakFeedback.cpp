/*
 * Plays an object's break once and then removes the object. Break switches off the colliders,
 * starts the shrink, particles and sound together, and starts the delayed removal that awake
 * prepared. Each referenced part is optional and is skipped when missing.
 */
#include "kit/track/BreakFeedback.hpp"

#include "kit/tweening/TweeningHelper.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/render/ParticleSystem.hpp"

namespace Vantor {

void BreakFeedback::reflect(platform::TypeBuilder<BreakFeedback>& t) {
    t.field("_visuals", &BreakFeedback::_visuals)
        .field("_colliders", &BreakFeedback::_colliders)
        .field("_particle", &BreakFeedback::_particle)
        .field("_audioSource", &BreakFeedback::_audioSource)
        .field("_shrinkDuration", &BreakFeedback::_shrinkDuration)
        .field("_removeDelay", &BreakFeedback::_removeDelay)
        .field("_broken", &BreakFeedback::_broken)
        .op("Break", &BreakFeedback::Break);
}

void BreakFeedback::Break() {
    if (_broken) return;
    // Set before any effect starts, so a further call returns at once and cannot start a second
    // removal.
    _broken = true;
    // The object outlives the break by _removeDelay, and its listed colliders must not block
    // anything meanwhile.
    for (const auto& collider : _colliders)
        if (platform::Collider* c = collider.get()) c->setEnabled(false);
    if (platform::GameObject* v = _visuals.get())
        Tweening::TweeningHelper::HideSmoothly(v->transform(), _shrinkDuration);
    if (platform::ParticleSystem* p = _particle.get()) p->play();
    if (platform::AudioSource* s = _audioSource.get()) s->play();
    // The prepared routine is moved out, and a new one is made if awake has not supplied it.
    startRoutine(removal_.valid() ? std::move(removal_) : Co_Remove());
}

void BreakFeedback::awake() {
    // The break comes in play, on a hit: its routine is made now and started then.
    removal_ = Co_Remove();
}

platform::Routine BreakFeedback::Co_Remove() {
    co_await platform::WaitForSeconds{_removeDelay};
    engine().destroy(gameObject());
}

} // namespace Vantor
