/*
 * Turns two signals of a population manager into one stream of counts, compared with `_lastCount`
 * to tell gains from losses. Both handlers end in countChanged, which picks the sound and notes a
 * fall to zero; lateUpdate later acts on that note. The count is taken afresh on enabling, so
 * changes missed while disabled make no sound.
 */
#include "kit/track/PopulationFeedback.hpp"

#include "kit/population/PopulatedEntity.hpp"
#include "kit/population/PopulationManagerBase.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"

namespace Vantor {

void PopulationFeedback::reflect(platform::TypeBuilder<PopulationFeedback>& t) {
    t.field("_populationManager", &PopulationFeedback::_populationManager)
        .field("_gainSound", &PopulationFeedback::_gainSound)
        .field("_lossSound", &PopulationFeedback::_lossSound)
        .field("_minInterval", &PopulationFeedback::_minInterval)
        .field("OnEmptied", &PopulationFeedback::OnEmptied)
        .field("_lastCount", &PopulationFeedback::_lastCount);
}

void PopulationFeedback::onEnable() {
    auto* manager = _populationManager.get();
    if (!manager) return;
    _lastCount = static_cast<int>(manager->ShownPopulatedEntities().size());
    _managerConnections = {
        manager->PopulationChanged.connect(this, &PopulationFeedback::PopulationManager_PopulationChanged),
        manager->PopulatedEntityDisabled.connect(
            this, &PopulationFeedback::PopulationManager_PopulatedEntityDisabled)};
}

void PopulationFeedback::onDisable() {
    _managerConnections = {};
}

void PopulationFeedback::PopulationManager_PopulationChanged(int count) {
    countChanged(count);
}

void PopulationFeedback::PopulationManager_PopulatedEntityDisabled(PopulatedEntity::PopulatedEntity&) {
    if (auto* manager = _populationManager.get())
        countChanged(static_cast<int>(manager->ShownPopulatedEntities().size()));
}

// The new count is stored even when its sound is skipped. If both signals report the same count,
// the second call finds no difference and does nothing. Going from 1 to 0 marks the crowd as
// emptied; a further 0 does not.
void PopulationFeedback::countChanged(int count) {
    const int last = _lastCount;
    _lastCount = count;
    if (count > last) play(_gainSound.get());
    if (count < last) play(_lossSound.get());
    if (count <= 0 && last > 0) _emptiedPending = true;
}

void PopulationFeedback::lateUpdate() {
    if (!_emptiedPending) return;
    // Cleared before the check, so a crowd that has refilled by now needs a new fall to zero.
    _emptiedPending = false;
    auto* manager = _populationManager.get();
    if (manager && manager->ShownPopulatedEntities().empty()) OnEmptied.invoke();
}

void PopulationFeedback::play(platform::AudioSource* source) {
    if (!source) return;
    const double now = engine().time().time;
    // Gain and loss share one clock: with 0.08, a loss 0.05 seconds after a gain is silent. A
    // skipped sound does not restart the interval.
    if (now - _lastSoundTime < _minInterval) return;
    _lastSoundTime = now;
    source->play();
}

} // namespace Vantor
