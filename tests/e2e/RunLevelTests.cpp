// Levels played from the first block to the results through the screen only: a route over the
// delivery points that serves the customers and banks the gold, a run into an open sewer that
// restarts the level, and a run into an obstacle that costs two blocks once per recovery period.

#include "e2e/RunPlay.hpp"

#include "game/flow/GameData.hpp"
#include "game/flow/SaveSystem.hpp"
#include "game/meta/EndLevelManager.hpp"
#include "game/run/Customer.hpp"
#include "game/run/ObstacleBehaviour.hpp"
#include "game/run/PlayerLocomotion.hpp"
#include "game/run/sewer.hpp"
#include "platform/core/Log.hpp"

#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/MeshRenderer.hpp"
#include <gtest/gtest.h>

#include <algorithm>

using namespace run_e2e;

namespace {

void startLevel(GameSession& s, int buildIndex) {
    s.launch();
    s.frames(2);
    if (buildIndex != 1)
        ASSERT_TRUE(s.loadNow(buildIndex));
    else {
        tapControl(s, "Title Canvas/Play");
        ASSERT_TRUE(s.runUntil([&] { return s.active() == 1 && BuildManager::instance; }, 10));
    }
    s.frames(10);
}

void pressStart(GameSession& s) {
    ASSERT_TRUE(s.runUntil(
        [&] {
            GameObject* ui = s.engine().find("Build UI");
            platform::Transform* start = ui ? ui->transform().find("Start") : nullptr;
            return start && start->gameObject().activeInHierarchy();
        },
        60))
        << "the start control shows once the bar is empty";
    tapControl(s, "Build UI/Start");
    ASSERT_TRUE(s.runUntil(
        [&] { return levelManager::instance->currentLevel == levelManager::LevelType::RUNNING; }, 120));
}

} // namespace

TEST(RunLevel, ARouteOverTheDeliveryPointsServesTheCustomersAndTheNextLevelBanksTheGold) {
    GameSession s;
    startLevel(s, 2);
    ASSERT_GE(buildFromBar(s), 2);
    BuildManager& build = *BuildManager::instance;
    const std::size_t built = build.holdingBlocks.size();
    ASSERT_GE(built, 2u);
    pressStart(s);

    levelManager& level = *levelManager::instance;
    EXPECT_EQ(level.totalCustommer, 4);
    std::vector<customerPoint*> points = pointsAlongTheStreet(s);
    ASSERT_EQ(points.size(), 4u);
    // Each point is taken when its customer wants a kind in the bottom layer; the others are
    // passed at a distance so that they stay unsettled and pay nothing.
    std::vector<bool> served(points.size(), false);
    bool delivered = false, running = false;
    const auto lane = [&](float x) -> float {
        if (!running && x > 16) Recorder::get().mark("run", s.engine().time().frameCount), running = true;
        if (!delivered && level.satisfiedCustommer > 0)
            Recorder::get().mark("delivery", s.engine().time().frameCount + 4), delivered = true;
        // The tray is 1.8 wide: the lane clear of an obstacle just ahead comes first.
        for (ObstacleBehaviour* o : s.engine().findObjectsOfType<ObstacleBehaviour>()) {
            const Vec3 p = o->transform().position();
            if (p.x > x - 1.5f && p.x - x < 6) return p.z < -0.8f ? 0.6f : p.z > 0.8f ? -0.6f : 2.2f;
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            const float px = points[i]->transform().position().x;
            if (px + 1.2f < x || px - x > 14) continue;
            const blockData::BlockType wanted = points[i]->customer->cargoType;
            for (const auto& b : build.blocksOnPlatform)
                if (b && b->getComponent<blockData>()->type == wanted)
                    return points[i]->transform().position().z;
        }
        return 0.0f;
    };
    Steering steer(s);
    steer.run(
        lane, [&] { return EndLevelManager::instance && EndLevelManager::instance->fillAmount > 0; },
        60 * 30);
    for (std::size_t i = 0; i < points.size(); ++i)
        served[i] = points[i]->trigered &&
                    points[i]->renderer->material(0)->color("_BaseColor") == points[i]->successColor;
    const int servedCount = static_cast<int>(std::count(served.begin(), served.end(), true));
    EXPECT_GE(servedCount, 1) << "the route served at least one customer";
    EXPECT_EQ(level.satisfiedCustommer, servedCount);
    const std::size_t carried = build.holdingBlocks.size();

    // The results count up, then the next-level control shows (a won level) and is pressed.
    ASSERT_TRUE(s.runUntil(
        [&] {
            GameObject* next =
                EndLevelManager::instance ? EndLevelManager::instance->nextLevelButton.get() : nullptr;
            GameObject* replay =
                EndLevelManager::instance ? EndLevelManager::instance->rePlayButton.get() : nullptr;
            return (next && next->activeInHierarchy()) || (replay && replay->activeInHierarchy());
        },
        60 * 8));
    s.frames(120);
    const Vec3 end = level.endLevelPosition->transform().position();
    EXPECT_LT(glm::distance(level.player->transform().position(),
                            Vec3(end.x, level.player->transform().position().y, end.z)),
              0.05f)
        << "the courier stands at the end position";
    const int gold = 10 * servedCount + 2 * static_cast<int>(carried);
    EXPECT_EQ(level.obtainedGold, gold);
    // One of four stops the bar at 0.20, below a third; two of four (0.46) win.
    ASSERT_EQ(EndLevelManager::instance->nextLevelButton->activeInHierarchy(), servedCount >= 2);
    ASSERT_GE(servedCount, 2) << "the route serves the two customers the bar's blocks can serve";
    const std::string control = EndLevelManager::instance->nextLevelButton->activeInHierarchy()
                                    ? "Street/Results/Panel/Card/Next Level"
                                    : "Street/Results/Panel/Card/Replay";
    const int before = GameData::instance->totalGold;
    Recorder::get().mark("results", s.engine().time().frameCount);
    tapControl(s, control);
    Recorder::get().save();
    ASSERT_TRUE(s.runUntil([&] { return s.active() != 2 || !EndLevelManager::instance; }, 30));
    s.frames(3);
    EXPECT_EQ(GameData::instance->totalGold, before + gold);
    EXPECT_EQ(SaveSystem::LoadGold(), before + gold);
    if (control.find("Next") != std::string::npos) {
        EXPECT_EQ(s.active(), 3);
        EXPECT_EQ(SaveSystem::LoadLevelIndex(), 3);
        EXPECT_EQ(SaveSystem::LoadGlobalLevelIndex(), 1);
    }
}

namespace {

/// Asks for blocks with the new-block control and lets each land where it falls.
void addBlocks(GameSession& s, int n) {
    BuildManager& build = *BuildManager::instance;
    for (int i = 0; i < n; ++i) {
        tapControl(s, "Build UI/New Block");
        ASSERT_TRUE(s.runUntil([&] { return static_cast<bool>(build.spawnedObject); }, 20));
        ASSERT_TRUE(s.runUntil([&] { return !build.spawnedObject; }, 900))
            << "block " << i << " never landed";
        s.frames(20);
    }
}

} // namespace

TEST(RunLevel, RunningIntoAnObstacleCostsTwoBlocksOnceWhileTheCourierIsInside) {
    GameSession s;
    startLevel(s, 2);
    addBlocks(s, 4);
    buildFromBar(s);
    pressStart(s);
    BuildManager& build = *BuildManager::instance;
    ObstacleBehaviour* first = nullptr;
    for (ObstacleBehaviour* o : s.engine().findObjectsOfType<ObstacleBehaviour>())
        if (!first || o->transform().position().x < first->transform().position().x) first = o;
    ASSERT_NE(first, nullptr);
    const Vec3 at = first->transform().position();
    const std::size_t before = build.holdingBlocks.size();
    ASSERT_GE(before, 4u);
    platform::LogCapture log;
    Steering steer(s);
    // Straight into the first obstacle, then on in the same lane through it.
    const auto lane = [&](float) { return at.z; };
    // The stack as it stood in the frame before the hit (a hard turn may have cost a block before).
    std::size_t beforeHit = before;
    std::vector<GameObject*> snapshot;
    steer.run(
        lane,
        [&] {
            if (log.count("here") > 0) return true;
            beforeHit = build.holdingBlocks.size();
            snapshot.clear();
            for (const auto& b : build.holdingBlocks)
                snapshot.push_back(b.get());
            return false;
        },
        60 * 10);
    ASSERT_EQ(log.count("here"), 1);
    Recorder::get().mark("hit", s.engine().time().frameCount);
    EXPECT_FALSE(first->canHit) << "recovering";
    const std::size_t afterHit = build.holdingBlocks.size();
    EXPECT_LE(afterHit, beforeHit - 2);
    // The two highest blocks of the stack are the ones knocked off.
    std::sort(snapshot.begin(), snapshot.end(), [](GameObject* a, GameObject* b) {
        return a->transform().position().y > b->transform().position().y;
    });
    ASSERT_GE(snapshot.size(), 3u);
    EXPECT_FALSE(BuildManager::contains(build.holdingBlocks, snapshot[0]));
    EXPECT_FALSE(BuildManager::contains(build.holdingBlocks, snapshot[1]));
    steer.run(
        lane, [&] { return levelManager::instance->player->transform().position().x > at.x + 4; }, 60 * 10);
    EXPECT_EQ(log.count("here"), 1) << "the courier passing through is hit once";
    s.frames(70);
    EXPECT_TRUE(first->canHit) << "armed again after its recovery time";
    Recorder::get().save();
}

TEST(RunLevel, RunningIntoAnOpenSewerRestartsTheLevel) {
    GameSession s;
    startLevel(s, 3);
    sewer* hole = nullptr;
    for (sewer* h : s.engine().findObjectsOfType<sewer>())
        if (!hole || h->transform().position().x < hole->transform().position().x) hole = h;
    ASSERT_NE(hole, nullptr) << "the third level has an open sewer";
    addBlocks(s, 2);
    GameObject* ui = s.engine().find("Build UI");
    if (!ui->transform().find("Start")->gameObject().activeInHierarchy()) buildFromBar(s);
    pressStart(s);
    const Vec3 at = hole->transform().position();
    PlayerLocomotion* courier = levelManager::instance->player->getComponent<PlayerLocomotion>();
    Steering steer(s);
    steer.run([&](float) { return at.z; }, [&] { return courier->falling(); }, 60 * 12);
    ASSERT_TRUE(courier->falling()) << "the courier fell in";
    const levelManager* old = levelManager::instance.get();
    // 0.5 s stop, 1 s frozen, the drop, then the reload 1 s later.
    ASSERT_TRUE(
        s.runUntil([&] { return levelManager::instance.get() != old && levelManager::instance; }, 60 * 4));
    EXPECT_EQ(s.active(), 3);
    s.frames(5);
    EXPECT_EQ(levelManager::instance->currentLevel, levelManager::LevelType::BUILDING);
    EXPECT_TRUE(BuildManager::instance->onSceneBlocks.empty()) << "a fresh build stage";
}
