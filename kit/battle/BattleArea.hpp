#pragma once
// The arena of one battle. It drops in from above as a thin pillar, bounces, and spreads to full
// size as it settles, in 0.4 s;
// then both crowds are pulled into its centre, facing their way, until one side's shown count
// reaches zero. Entity killers on one side trade members one for one, so with equal contact chances
// the larger crowd wins and keeps about the difference. The winner regroups, the paused
// interactors resume, BattleFinished is raised and the arena removes itself.
//
// A battle that starts with an empty crowd on either side ends at once (an empty ally crowd loses,
// even against an empty enemy crowd): nothing could ever be removed, so the zero count it waits for
// would never come.

#include "kit/battle/BattleResult.hpp"
#include "kit/battle/IInteractor.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"

#include <vector>

namespace Vantor::PopulationManagers {
class CrowdManager;
}

namespace Vantor {

class BattleArea : public platform::Component {
public:
    platform::Ref<platform::GameObject> _visual;
    float _battlingEntityMoveSpeed = 1.5f;
    platform::Ref<PopulationManagers::CrowdManager> _allyCrowdManager;
    platform::Ref<PopulationManagers::CrowdManager> _enemyCrowdManager;
    std::vector<platform::Ref<Interfaces::IInteractor>> _interactors;
    /// Raised once, when the battle ends, before the winner regroups and the arena is removed.
    platform::Event<BattleResult> BattleFinished;

    // The arena waits switched off from the scene's start and is listened to when the battle
    // begins: the room for its listener is made with it.
    BattleArea() { BattleFinished.reserve(1); }
    static void reflect(platform::TypeBuilder<BattleArea>& t);

    void StartBattle(PopulationManagers::CrowdManager& allyCrowdManager,
                     PopulationManagers::CrowdManager& enemyCrowdManager,
                     std::vector<platform::Ref<Interfaces::IInteractor>> interactors);

    void onDestroy() override;

private:
    void MoveCrowds();
    void RegisterEvents();
    void UnregisterPopulationChangedEvents();
    void AllyCrowdManager_PopulationChanged(int amount);
    void EnemyCrowdManager_PopulationChanged(int amount);
    void OnBattleWon();
    void OnBattleLost();
    void FinishInteractors();
    void Finish(BattleResult result);

    bool _finished = false;
    platform::Connection _allyPopulationChanged;
    platform::Connection _enemyPopulationChanged;
};

} // namespace Vantor
