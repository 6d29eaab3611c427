#include "kit/CrowdScene.hpp"

#include "kit/battle/BattleArea.hpp"
#include "kit/battle/BattleAreaTrigger.hpp"
#include "kit/collectables/PopulatedEntityKiller.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/PhysicsListeners.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace kit_test;
using Vantor::BattleArea;
using Vantor::BattleAreaTrigger;
using Vantor::BattleResult;
using Vantor::Interfaces::IInteractor;

constexpr const char* kArena = "kit/battle/battle_area.json";

/// Stands in for what a battle pauses; writes down when it is told.
class InteractorProbe : public platform::Component, public IInteractor {
public:
    std::vector<std::string>* journal = nullptr;
    int began = 0;
    int ended = 0;
    void OnInteractionBegin() override {
        ++began;
        if (journal) journal->push_back("begin");
    }
    void OnInteractionEnded() override {
        ++ended;
        if (journal) journal->push_back("ended");
    }
};

platform::Collision touching(PopulatedEntity& e) {
    platform::Collision c;
    c.gameObject = &e.gameObject();
    c.collider = e._collider.get();
    c.rigidbody = e._rigidbody.get();
    return c;
}

/// What the physics step tells an enemy's killer when it meets an ally: the first shown of each.
void trade(CrowdManager& enemy, CrowdManager& ally) {
    PopulatedEntity& killer = CrowdScene::member(enemy, 0);
    killer.getComponent<Vantor::PopulatedEntity::PopulatedEntityKiller>()->onCollisionEnter(
        touching(CrowdScene::member(ally, 0)));
}

const char* name(BattleResult r) {
    return r == BattleResult::Won ? "Won" : "Lost";
}

/// An ally crowd at the origin and an enemy crowd 3 units ahead, with the arena between them.
struct Arena {
    explicit Arena(int allies, int enemies)
        : ally(s.crowd(s.object("Runner", {0, 1, 0}, kRunnerLayer), kAllyMember, 10, allies)),
          enemy(s.crowd(s.object("Enemies", {0, 1, 3}), kEnemyMember, 10, enemies)) {
        probe = &ally.gameObject().addComponent<InteractorProbe>();
        probe->journal = &journal;
        s.frames(60); // let both crowds settle
        auto* tpl = s->assets().load<platform::Template>(kArena);
        area = s->instantiate(*tpl, {0, 1, 1.5f}, platform::Quat{1, 0, 0, 0}).getComponent<BattleArea>();
        areaObject = &area->gameObject();
        listen(area->BattleFinished, &journal, [this](BattleResult r) {
            journal.push_back(std::string("finished:") + name(r));
            results.push_back(r);
        });
    }
    void start() { area->StartBattle(ally, enemy, {probe}); }

    CrowdScene s;
    CrowdManager& ally;
    CrowdManager& enemy;
    InteractorProbe* probe = nullptr;
    BattleArea* area = nullptr;
    platform::Ref<platform::GameObject> areaObject;
    std::vector<std::string> journal;
    std::vector<BattleResult> results;
};

TEST(BattleArea, LastMembersDestroyingEachOtherLoseTheBattle) {
    // Real contact: the two last members are pulled into the arena until they touch. The killer
    // sits on the enemy, so the ally goes first and its zero decides; the enemy's zero comes after
    // the handlers are gone.
    Arena a(1, 1);
    platform::LogCapture log;
    a.start();
    for (int i = 0; i < 300 && a.results.empty(); ++i)
        a.s.frames(1);
    ASSERT_EQ(a.results.size(), 1u);
    EXPECT_EQ(a.results[0], BattleResult::Lost);
    EXPECT_EQ(CrowdScene::shown(a.ally), 0);
    EXPECT_EQ(CrowdScene::shown(a.enemy), 0);
    EXPECT_EQ(log.count("battle lost"), 1);
    EXPECT_FALSE(log.contains("battle won"));
    EXPECT_EQ(a.probe->ended, 1);
    // The loser's side does not regroup; the enemy (the winner of a lost battle) does.
    EXPECT_EQ(a.enemy._moveTarget.get(), a.enemy.CrowdOrganizingPoint.get());
    a.s.frames(1);
    EXPECT_FALSE(a.areaObject);
}

TEST(BattleArea, ReinforcementsOnlyProlongTheBattle) {
    Arena a(1, 3);
    a.start();
    std::vector<int> allyCounts;
    listen(a.ally.PopulationChanged, &allyCounts, [&](int n) { allyCounts.push_back(n); });
    a.ally.AddPopulation(3); // a pick-up during the fight
    trade(a.enemy, a.ally);
    trade(a.enemy, a.ally);
    EXPECT_TRUE(a.results.empty()) << "losses above zero never end a battle";
    trade(a.enemy, a.ally);
    ASSERT_EQ(a.results.size(), 1u);
    EXPECT_EQ(a.results[0], BattleResult::Won);
    EXPECT_EQ(CrowdScene::shown(a.ally), 1);
    EXPECT_EQ(allyCounts, (std::vector<int>{4, 3, 2, 1}));
    // Later changes reach no battle.
    a.ally.AddPopulation(-1);
    EXPECT_EQ(a.results.size(), 1u);
}

TEST(BattleArea, FinishedIsRaisedBeforeTheWinnerRegroupsAndTheArenaGoes) {
    Arena a(2, 1);
    platform::LogCapture log;
    a.start();
    a.s.seconds(0.5f); // landed: both crowds are pulled at the arena
    ASSERT_EQ(a.ally._moveTarget.get(), a.areaObject.get());
    bool pendingAtRaise = true;
    bool loggedAtRaise = true;
    platform::GameObject* allyTargetAtRaise = nullptr;
    listen(a.area->BattleFinished, &pendingAtRaise, [&](BattleResult) {
        pendingAtRaise = a.areaObject->isRemovalPending();
        loggedAtRaise = log.contains("battle won");
        allyTargetAtRaise = a.ally._moveTarget.get();
    });
    trade(a.enemy, a.ally);
    EXPECT_EQ(a.journal, (std::vector<std::string>{"ended", "finished:Won"}));
    EXPECT_FALSE(pendingAtRaise);
    EXPECT_FALSE(loggedAtRaise);
    EXPECT_EQ(allyTargetAtRaise, a.areaObject.get());
    EXPECT_EQ(a.ally._moveTarget.get(), a.ally.CrowdOrganizingPoint.get());
    EXPECT_TRUE(log.contains("battle won"));
    EXPECT_TRUE(a.areaObject->isRemovalPending());
    a.s.frames(1);
    EXPECT_FALSE(a.areaObject);
}

TEST(BattleArea, DropsInAndPullsBothCrowdsOnlyOnceLanded) {
    Arena a(3, 3);
    a.start();
    platform::Transform& visual = a.area->_visual->transform();
    EXPECT_EQ(visual.localPosition(), platform::Vec3(0, 10, 0));
    EXPECT_EQ(visual.localScale(), platform::Vec3(0.1f, 1.5f, 0.1f));
    // Up in the air (falling or bouncing) it is a thin pillar, not a disc over the crowds' heads.
    float highest = 0;
    for (int frame = 0; frame < 17; ++frame) { // 0.34 s of the 0.4 s drop
        a.s.seconds(0.02f);
        if (visual.localPosition().y > 1) {
            highest = std::max(highest, visual.localPosition().y);
            EXPECT_LT(visual.localScale().x, 0.35f) << "at height " << visual.localPosition().y;
        }
    }
    EXPECT_GT(highest, 1) << "the drop was sampled in the air";
    EXPECT_NE(a.enemy._moveTarget.get(), a.areaObject.get());
    a.s.seconds(0.3f);
    EXPECT_NEAR(visual.localPosition().y, 0, 1e-4);
    EXPECT_NEAR(visual.localScale().x, 1, 1e-4);
    for (CrowdManager* c : {&a.ally, &a.enemy}) {
        EXPECT_EQ(c->_moveTarget.get(), a.areaObject.get());
        EXPECT_TRUE(c->_canMovePopulatedEntities);
        EXPECT_TRUE(c->_shouldRotate);
        EXPECT_FLOAT_EQ(c->_currentEntityMoveSpeed, 1.5f);
    }
}

TEST(BattleArea, AnArenaRemovedWhileDroppingInPullsNobody) {
    // Its visual is not part of the arena, so the drop outlives it; the landing must not call back.
    Arena a(2, 2);
    a.s.seconds(0.5f); // both crowds settled
    a.area->_visual = &a.s->createObject("Visual Elsewhere");
    a.start();
    a.s.seconds(0.1f);
    a.s->destroy(*a.areaObject);
    a.s.seconds(0.5f);
    for (CrowdManager* c : {&a.ally, &a.enemy})
        EXPECT_FALSE(c->_canMovePopulatedEntities);
    EXPECT_TRUE(a.results.empty());
}

// ---- The trigger ---------------------------------------------------------------------------------

/// An armed battle trigger 10 units ahead and a runner (a kinematic box carrying a crowd and a
/// probe) that is moved into it.
struct TriggerScene {
    TriggerScene(int allies, int enemies) {
        platform::GameObject& t = s.triggerBox("Battle Trigger", {0, 1, 10}, {6, 2, 1});
        platform::GameObject& guards = s->createObject("Enemies", &t.transform());
        guards.transform().setLocalPosition({0, 0, 3});
        enemy = &guards.addComponent<CrowdManager>();
        enemy->maxPopulationCount = 10;
        enemy->populatedEntityPrefab = s->assets().load<platform::Template>(kEnemyMember);
        enemy->instantiateRoot = &guards;
        enemy->CrowdOrganizingPoint = &guards;
        trigger = &t.addComponent<BattleAreaTrigger>();
        trigger->_battleAreaPrefab = s->assets().load<platform::Template>(kArena);
        trigger->_crowdManager = enemy;
        trigger->_populationCountToAdd = enemies;
        triggerObject = &t;

        platform::GameObject& r = s.object("Runner", {0, 1, 0}, kRunnerLayer);
        s.body(r);
        r.addComponent<platform::BoxCollider>();
        ally = &s.crowd(r, kAllyMember, 10, allies);
        probe = &r.addComponent<InteractorProbe>();
        runner = &r;
        s.frames(1);
    }
    void enter() {
        runner->transform().setPosition({0, 1, 9.8f});
        s.frames(2);
    }

    CrowdScene s;
    CrowdManager* enemy = nullptr;
    CrowdManager* ally = nullptr;
    BattleAreaTrigger* trigger = nullptr;
    platform::Ref<platform::GameObject> triggerObject;
    platform::GameObject* runner = nullptr;
    InteractorProbe* probe = nullptr;
};

TEST(BattleAreaTrigger, AddsItsCrowdAtSceneStartAndSpawnsTheArenaHalfWay) {
    TriggerScene ts(3, 4);
    EXPECT_EQ(CrowdScene::shown(*ts.enemy), 4);
    // The arena waits switched off from scene start; entering shows it rather than spawning.
    EXPECT_EQ(ts.s->findObjectOfType<BattleArea>(), nullptr);
    const std::size_t roots = ts.s->roots(platform::Region::Scene).size();
    ts.enter();
    EXPECT_EQ(ts.s->roots(platform::Region::Scene).size(), roots);
    ASSERT_TRUE(ts.trigger->_battleArea);
    EXPECT_EQ(ts.probe->began, 1);
    EXPECT_EQ(ts.probe->ended, 0);
    const platform::Vec3 gather = ts.ally->CrowdOrganizingPoint->transform().position();
    const platform::Vec3 expected = (platform::Vec3(0, 1, 10) + gather) * 0.5f;
    const platform::Vec3 at = ts.trigger->_battleArea->transform().position();
    EXPECT_NEAR(at.z, expected.z, 1e-4);
    EXPECT_NEAR(at.y, expected.y, 1e-4);
    EXPECT_EQ(ts.trigger->_battleArea->transform().rotation(), platform::Quat(1, 0, 0, 0));
}

TEST(BattleAreaTrigger, IgnoresCollidersWithoutACrowd) {
    TriggerScene ts(3, 3);
    platform::GameObject& stray = ts.s.object("Stray", {0, 1, 0});
    ts.s.body(stray);
    stray.addComponent<platform::BoxCollider>();
    stray.transform().setPosition({0, 1, 9.8f});
    ts.s.frames(2);
    EXPECT_FALSE(ts.trigger->_battleArea);
    EXPECT_EQ(ts.s->findObjectOfType<BattleArea>(), nullptr);
}

TEST(BattleAreaTrigger, ABattleWithAnEmptySideEndsAtOnce) {
    struct Case {
        int allies;
        int enemies;
        const char* line;
        bool triggerRemains;
    };
    const Case cases[] = {
        {0, 4, "battle lost", true},
        {4, 0, "battle won", false},
        {0, 0, "battle lost", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.allies) + " against " + std::to_string(c.enemies));
        TriggerScene ts(c.allies, c.enemies);
        platform::LogCapture log;
        ts.enter();
        EXPECT_EQ(log.count(c.line), 1);
        EXPECT_EQ(ts.probe->began, 1);
        EXPECT_EQ(ts.probe->ended, 1) << "the runner is released at once";
        EXPECT_EQ(ts.s->findObjectOfType<BattleArea>(), nullptr);
        EXPECT_EQ(static_cast<bool>(ts.triggerObject), c.triggerRemains);
    }
}

} // namespace
