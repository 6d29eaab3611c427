#pragma once
// An enemy crowd waiting on the track. When the runner (an object carrying a crowd manager) enters
// the trigger, the runner's interactors pause, a battle area is spawned half-way between the
// trigger and the runner's crowd organising point, and the battle begins. A won battle removes the
// trigger (and what it carries); after a lost one it stays armed with the enemy survivors.

#include "kit/battle/BattleResult.hpp"
#include "kit/battle/IInteractor.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Template.hpp"
#include "platform/physics/PhysicsListeners.hpp"

#include <vector>

namespace Vantor::PopulationManagers {
class CrowdManager;
}

namespace Vantor {

class BattleArea;

class BattleAreaTrigger : public platform::Component, public platform::TriggerListener {
public:
    platform::TemplateRef _battleAreaPrefab;
    platform::Ref<PopulationManagers::CrowdManager> _crowdManager;
    int _populationCountToAdd = 0;
    platform::Ref<BattleArea> _battleArea;

    static void reflect(platform::TypeBuilder<BattleAreaTrigger>& t);

    void start() override;
    void onTriggerEnter(platform::Collider& other) override;
    void onDestroy() override;

private:
    void OnBattleFinished(BattleResult battleResult);

    /// The arena of the first battle, made at start and switched off before any of its hooks ran:
    /// shown at the midpoint it wakes exactly as one spawned there, and the trigger spawns nothing
    /// in play. Later battles (after a loss) spawn theirs.
    platform::Ref<platform::GameObject> _waitingBattleArea;
    const platform::Template* waitingPrefab_ = nullptr;
    /// The runner's interactors, handed to the first battle's arena in a list made at start.
    std::vector<platform::Ref<Interfaces::IInteractor>> interactors_;
};

} // namespace Vantor
