#pragma once
// Sounds for a population's ups and downs, and the moment it is gone. A crowd announces every
// change through PopulationChanged; a stack's single hits only through PopulatedEntityDisabled, so
// both are heard. Sounds closer together than `_minInterval` game seconds are skipped, which keeps
// a battle's one-for-one trades from turning into a drone. OnEmptied runs when the shown count
// falls to zero; unlike the manager's own OnLastEntityDied it also hears members lost one at a time
// (battles, obstacles), which is how a lost battle reaches the game-over panel. It runs in the late
// step of that frame, once everything that heard the loss has acted (a lost battle resumes its
// runner), and only if the crowd is still empty then, so a listener that stops the runner holds.

#include "platform/core/Component.hpp"
#include "platform/core/SceneEvent.hpp"

#include <array>

namespace platform {
class AudioSource;
}

namespace Vantor::PopulatedEntity {
class PopulatedEntity;
}

namespace Vantor::PopulationManagers {
class PopulationManagerBase;
}

namespace Vantor {

class PopulationFeedback : public platform::Component {
public:
    platform::Ref<PopulationManagers::PopulationManagerBase> _populationManager;
    platform::Ref<platform::AudioSource> _gainSound;
    platform::Ref<platform::AudioSource> _lossSound;
    float _minInterval = 0.08f;
    platform::SceneEvent OnEmptied;
    int _lastCount = 0;

    static void reflect(platform::TypeBuilder<PopulationFeedback>& t);

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    std::array<platform::Connection, 2> _managerConnections; // while enabled
    void PopulationManager_PopulationChanged(int count);
    void PopulationManager_PopulatedEntityDisabled(PopulatedEntity::PopulatedEntity& entity);
    void countChanged(int count);
    void play(platform::AudioSource* source);

    double _lastSoundTime = -1e9;
    bool _emptiedPending = false;
};

} // namespace Vantor
