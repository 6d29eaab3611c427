/*
 * Ties one collectable's Collected signal to one audio source for as long as the component is
 * enabled. Both references are optional: without a collectable nothing is connected, and without a
 * source the handler does nothing.
 */
#include "kit/track/CollectFeedback.hpp"

#include "kit/collectables/Collectable.hpp"
#include "platform/audio/AudioSource.hpp"

namespace Vantor {

void CollectFeedback::reflect(platform::TypeBuilder<CollectFeedback>& t) {
    t.field("_collectable", &CollectFeedback::_collectable)
        .field("_audioSource", &CollectFeedback::_audioSource);
}

void CollectFeedback::onEnable() {
    if (Collectable* c = _collectable.get())
        _collected = c->Collected.connect(this, &CollectFeedback::Collectable_Collected);
}

void CollectFeedback::onDisable() {
    _collected.disconnect();
}

void CollectFeedback::Collectable_Collected(Collectable*) {
    if (platform::AudioSource* source = _audioSource.get()) source->play();
}

} // namespace Vantor
