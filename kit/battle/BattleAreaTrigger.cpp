/*
 * Fills the enemy crowd at start and turns a runner's entry into a battle. onTriggerEnter pauses
 * the runner's interactors, takes the waiting arena or spawns one, and hands it both crowds and
 * the paused list. From then on the arena resumes the interactors, and its BattleFinished event
 * comes back to OnBattleFinished, which removes this object after a win.
 */
#include "kit/battle/BattleAreaTrigger.hpp"

#include "kit/WaitingCopy.hpp"
#include "kit/battle/BattleArea.hpp"
#include "kit/battle/IInteractor.hpp"
#include "kit/population/CrowdManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collider.hpp"

namespace Vantor {

using PopulationManagers::CrowdManager;

void BattleAreaTrigger::reflect(platform::TypeBuilder<BattleAreaTrigger>& t) {
    t.field("_battleAreaPrefab", &BattleAreaTrigger::_battleAreaPrefab)
        .field("_crowdManager", &BattleAreaTrigger::_crowdManager)
        .field("_populationCountToAdd", &BattleAreaTrigger::_populationCountToAdd)
        .field("_battleArea", &BattleAreaTrigger::_battleArea);
}

void BattleAreaTrigger::start() {
    CrowdManager* enemy = _crowdManager.get();
    if (!enemy) return;
    enemy->Initialize();
    enemy->AddPopulation(_populationCountToAdd);
    waitingPrefab_ = _battleAreaPrefab.get();
    if (waitingPrefab_) {
        platform::GameObject& waiting = engine().instantiateInactive(*waitingPrefab_);
        _waitingBattleArea = &waiting;
        prepareWaitingCopy(waiting); // it wakes when the runner arrives
    }
    interactors_.reserve(4);
    reserveConnections(1);
}

void BattleAreaTrigger::onDestroy() {
    // The waiting arena belongs to the trigger until a battle takes it and clears the reference,
    // so a running arena is not destroyed here.
    if (platform::GameObject* waiting = _waitingBattleArea.get()) engine().destroy(*waiting);
    _waitingBattleArea = nullptr;
}

void BattleAreaTrigger::onTriggerEnter(platform::Collider& other) {
    platform::GameObject& runner = other.gameObject();
    CrowdManager* ally = runner.getComponent<CrowdManager>();
    if (!ally) return;
    CrowdManager* enemy = _crowdManager.get();
    const platform::Template* prefab = _battleAreaPrefab.get();
    if (!enemy || !prefab) {
        platform::log::error("BattleAreaTrigger " + gameObject().path() +
                             " needs _crowdManager and _battleAreaPrefab");
        return;
    }

    // Takes over the room for four reserved at start, so the first battle fills its list without
    // allocating unless the runner has more. Later battles start from the emptied member.
    std::vector<platform::Ref<Interfaces::IInteractor>> interactors = std::move(interactors_);
    interactors.clear();
    for (const auto& c : runner.components())
        if (c && !c->isRemovalPending())
            if (auto* i = dynamic_cast<Interfaces::IInteractor*>(c.get())) interactors.emplace_back(i);
    for (const auto& i : interactors)
        i->OnInteractionBegin();

    const platform::GameObject* point = ally->CrowdOrganizingPoint.get();
    const platform::Vec3 allyPoint = point ? point->transform().position() : ally->transform().position();
    // With the trigger at z 20 and the organising point at z 10, the arena stands at 15. A crowd
    // without such a point is measured from its own position.
    const platform::Vec3 midpoint = (transform().position() + allyPoint) * 0.5f;
    platform::GameObject* waiting = _waitingBattleArea.get();
    _waitingBattleArea = nullptr;
    if (waiting && waitingPrefab_ != prefab) {
        // The template was swapped since start: the copy made then is not this battle's arena.
        engine().destroy(*waiting);
        waiting = nullptr;
    }
    if (waiting) {
        // Placed before it is switched on, so that its hooks wake at the midpoint.
        waiting->transform().setPositionAndRotation(midpoint, platform::Quat{1, 0, 0, 0});
        waiting->setActive(true);
    }
    platform::GameObject& spawned =
        waiting ? *waiting : engine().instantiate(*prefab, midpoint, platform::Quat{1, 0, 0, 0});
    BattleArea* area = spawned.getComponent<BattleArea>();
    _battleArea = area;
    if (!area) {
        // Without an arena nothing would ever release the runner.
        platform::log::error("BattleAreaTrigger " + gameObject().path() +
                             ": _battleAreaPrefab has no BattleArea");
        for (const auto& i : interactors)
            if (i) i->OnInteractionEnded();
        engine().destroy(spawned);
        return;
    }
    // Must come before StartBattle, which with an empty crowd ends the battle and raises the event
    // inside the call; a later connection would miss it.
    keepConnected(area->BattleFinished.connect(this, &BattleAreaTrigger::OnBattleFinished));
    area->StartBattle(*ally, *enemy, std::move(interactors));
}

void BattleAreaTrigger::OnBattleFinished(BattleResult battleResult) {
    if (battleResult != BattleResult::Won) return;
    engine().destroy(gameObject());
}

} // namespace Vantor
