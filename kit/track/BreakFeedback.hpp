#pragma once
// A target that breaks when its hit points run out (wired to a Damageable's died event): its
// colliders go off at once so no more shots stop on it and nothing more is hurt by it, the visuals shrink
// away, a burst and a sound play, and the object is removed `_removeDelay` game seconds later.

#include "platform/core/Component.hpp"

#include <vector>

namespace platform {
class AudioSource;
class Collider;
class ParticleSystem;
} // namespace platform

namespace Vantor {

class BreakFeedback : public platform::Component {
public:
    platform::Ref<platform::GameObject> _visuals;
    std::vector<platform::Ref<platform::Collider>> _colliders;
    platform::Ref<platform::ParticleSystem> _particle;
    platform::Ref<platform::AudioSource> _audioSource;
    float _shrinkDuration = 0.35f;
    float _removeDelay = 2;
    bool _broken = false;

    static void reflect(platform::TypeBuilder<BreakFeedback>& t);

    void Break();

    void awake() override;

private:
    platform::Routine Co_Remove();
    platform::Routine removal_; ///< made on waking, not started yet
};

} // namespace Vantor
