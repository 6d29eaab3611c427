#include "kit/battle/BattleArea.hpp"

#include "kit/population/CrowdManager.hpp"
#include "kit/tweening/TweeningHelper.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

namespace Vantor {

using PopulationManagers::CrowdManager;
using Tweening::TweeningHelper;

void BattleArea::reflect(platform::TypeBuilder<BattleArea>& t) {
    t.field("_visual", &BattleArea::_visual)
        .field("_battlingEntityMoveSpeed", &BattleArea::_battlingEntityMoveSpeed)
        .field("_allyCrowdManager", &BattleArea::_allyCrowdManager)
        .field("_enemyCrowdManager", &BattleArea::_enemyCrowdManager)
        .field("_interactors", &BattleArea::_interactors);
}

void BattleArea::StartBattle(CrowdManager& allyCrowdManager, CrowdManager& enemyCrowdManager,
                             std::vector<platform::Ref<Interfaces::IInteractor>> interactors) {
    _allyCrowdManager = &allyCrowdManager;
    _enemyCrowdManager = &enemyCrowdManager;
    _interactors = std::move(interactors);
    RegisterEvents();

    // Without members on one side no loss can ever be reported, so the battle is decided now.
    if (allyCrowdManager.ShownPopulatedEntities().empty()) {
        OnBattleLost();
        return;
    }
    if (enemyCrowdManager.ShownPopulatedEntities().empty()) {
        OnBattleWon();
        return;
    }

    platform::GameObject* visual = _visual.get();
    if (!visual) {
        MoveCrowds();
        return;
    }
    platform::Transform& v = visual->transform();
    v.setLocalPosition({0, 10, 0});
    v.setLocalScale({0.1f, 1.5f, 0.1f});
    // Linked to the arena as well: a visual that is not part of it would outlive it.
    TweeningHelper::MoveLocal(v, {0, 0, 0}, 0.4f, platform::Ease::OutBounce)
        .onComplete([this] { MoveCrowds(); })
        .setLink(*this);
    // The drop bounces back up to a quarter of its height; an arena already wide up there would hide
    // both crowds from the camera above, so it stays a thin pillar until the last small bounces.
    TweeningHelper::Scale(v, {1, 1, 1}, 0.4f, platform::Ease::InExpo);
}

void BattleArea::MoveCrowds() {
    // The landing tween can complete in the frame a battle ended, before the arena is gone.
    if (_finished) return;
    for (CrowdManager* crowd : {_allyCrowdManager.get(), _enemyCrowdManager.get()})
        if (crowd) crowd->MoveRotated(transform(), _battlingEntityMoveSpeed);
}

void BattleArea::RegisterEvents() {
    if (CrowdManager* ally = _allyCrowdManager.get())
        _allyPopulationChanged =
            ally->PopulationChanged.connect(this, &BattleArea::AllyCrowdManager_PopulationChanged);
    if (CrowdManager* enemy = _enemyCrowdManager.get())
        _enemyPopulationChanged =
            enemy->PopulationChanged.connect(this, &BattleArea::EnemyCrowdManager_PopulationChanged);
}

void BattleArea::UnregisterPopulationChangedEvents() {
    _allyPopulationChanged.disconnect();
    _enemyPopulationChanged.disconnect();
}

void BattleArea::AllyCrowdManager_PopulationChanged(int amount) {
    if (amount <= 0) OnBattleLost();
}

void BattleArea::EnemyCrowdManager_PopulationChanged(int amount) {
    if (amount <= 0) OnBattleWon();
}

void BattleArea::OnBattleWon() {
    Finish(BattleResult::Won);
}

void BattleArea::OnBattleLost() {
    Finish(BattleResult::Lost);
}

void BattleArea::Finish(BattleResult result) {
    if (_finished) return;
    _finished = true;
    UnregisterPopulationChangedEvents();
    FinishInteractors();
    BattleFinished.raise(result);
    CrowdManager* winner = result == BattleResult::Won ? _allyCrowdManager.get() : _enemyCrowdManager.get();
    if (winner) winner->StartOrganizing();
    platform::log::info(result == BattleResult::Won ? "battle won" : "battle lost");
    engine().destroy(gameObject());
}

void BattleArea::FinishInteractors() {
    for (const auto& interactor : _interactors)
        if (Interfaces::IInteractor* i = interactor.get()) i->OnInteractionEnded();
}

void BattleArea::onDestroy() {
    // Removed mid-battle (a scene load): the crowds may outlive the arena.
    UnregisterPopulationChangedEvents();
}

} // namespace Vantor
