/*
 * Filters trigger entries by what ran in, then by time, and answers those that pass with a sound
 * and OnEntered.
 */
#include "kit/track/TriggerFeedback.hpp"

#include "kit/collectables/ShownMember.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "kit/population/PopulationManagerBase.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Collider.hpp"

namespace Vantor {

void TriggerFeedback::reflect(platform::TypeBuilder<TriggerFeedback>& t) {
    t.field("_audioSource", &TriggerFeedback::_audioSource)
        .field("_cooldown", &TriggerFeedback::_cooldown)
        .field("_membersOnly", &TriggerFeedback::_membersOnly)
        .field("OnEntered", &TriggerFeedback::OnEntered);
}

void TriggerFeedback::onTriggerEnter(platform::Collider& other) {
    const platform::GameObject& o = other.gameObject();
    const auto* member = o.getComponent<PopulatedEntity::PopulatedEntity>();
    const bool counts = (member && PopulatedEntity::isShownMember(*member)) ||
                        (!_membersOnly && o.getComponent<PopulationManagers::PopulationManagerBase>());
    if (!counts) return;
    const double now = engine().time().time;
    // Entries that do not count have returned by now, so they never use up the cooldown. With 0.3,
    // entries at 5.0, 5.2 and 5.35 seconds play, skip and play, as a skipped one does not extend
    // the wait. The cooldown holds back OnEntered along with the sound.
    if (now - _lastPlayed < _cooldown) return;
    _lastPlayed = now;
    if (platform::AudioSource* source = _audioSource.get()) source->play();
    OnEntered.invoke();
}

} // namespace Vantor
