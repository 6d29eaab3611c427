#pragma once
// Feedback for a track piece that something of the runner's runs into: a jump pad, a pit, a blade.
// The runner (its object carries the population manager) and shown members both count, unless
// `_membersOnly`; a crowd arriving as a wave is heard once per `_cooldown` game seconds. Each
// time it plays its sound and runs OnEntered (for example the crowd's jump animation).

#include "platform/core/Component.hpp"
#include "platform/core/SceneEvent.hpp"
#include "platform/physics/PhysicsListeners.hpp"

namespace platform {
class AudioSource;
}

namespace Vantor {

class TriggerFeedback : public platform::Component, public platform::TriggerListener {
public:
    platform::Ref<platform::AudioSource> _audioSource;
    float _cooldown = 0.3f;
    bool _membersOnly = false;
    platform::SceneEvent OnEntered;

    static void reflect(platform::TypeBuilder<TriggerFeedback>& t);

    void onTriggerEnter(platform::Collider& other) override;

private:
    double _lastPlayed = -1e9;
};

} // namespace Vantor
