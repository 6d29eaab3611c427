#pragma once
// The sound of a gate or pick-up: plays its audio source when the collectable is collected.

#include "platform/core/Component.hpp"

namespace platform {
class AudioSource;
}

namespace Vantor {

class Collectable;

class CollectFeedback : public platform::Component {
public:
    platform::Ref<Collectable> _collectable;
    platform::Ref<platform::AudioSource> _audioSource;

    static void reflect(platform::TypeBuilder<CollectFeedback>& t);

    void onEnable() override;
    void onDisable() override;

private:
    platform::Connection _collected;
    void Collectable_Collected(Collectable* collectable);
};

} // namespace Vantor
