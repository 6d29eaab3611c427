/*
 * Drives the level controller through the fixture scenes: scene changes and what they save,
 * progression reports, the start of a run, the cameras and the end of a level. A change is
 * requested on the controller or the menu and takes effect as frames run, so tests step at least
 * one frame before reading the active index. The controller belongs to its scene and has to be
 * fetched again after a load, while the game data lives on and carries the progress across. Timed
 * steps are checked a few frames before and after the moment they are due.
 */
#include "game/flow/FlowScene.hpp"

#include "game/flow/MenuScreen.hpp"
#include "game/flow/ProgressionEvents.hpp"
#include "game/meta/CameraManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/camera/VirtualCamera.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/physics/Rigidbody.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace flow_test;
using LevelType = levelManager::LevelType;

namespace {

// One scene change from a level: what it loads and what it leaves in the save files.
struct SceneChange {
    // Also becomes the suffix of the generated test name, so it has to be unique and alphanumeric.
    const char* name;
    int from;
    std::function<void(levelManager&)> change;
    int loaded;     // build index shown afterwards
    int levelFile;  // level.data afterwards (99 before)
    int globalFile; // gloabalLevel.data afterwards (4 before)
};

class SceneChangeTest : public ::testing::TestWithParam<SceneChange> {};

TEST_P(SceneChangeTest, LoadsTheSceneAndSavesTheProgress) {
    const SceneChange& c = GetParam();
    FlowScene s;
    ASSERT_TRUE(s.load(c.from));
    // Written before the game data starts, as that is when the count of 4 is read into its field.
    SaveSystem::saveGlobalLevel(4);
    GameData& data = s.gameData(c.from);
    s.frames(1); // the game data's start-up resumes the level shown: no change
    ASSERT_EQ(data.gloabalLevelIndex, 4);
    // This has to come after start-up: gameData() itself saves c.from, and a 99 already in the
    // file would be resumed as a level.
    SaveSystem::saveLevel(99); // tells files left alone from files written
    c.change(s.level());
    s.frames(1);
    EXPECT_EQ(s.active(), c.loaded);
    EXPECT_EQ(SaveSystem::LoadLevelIndex(), c.levelFile);
    EXPECT_EQ(SaveSystem::LoadGlobalLevelIndex(), c.globalFile);
}

// Next from 5 saves level 6 and a global count of 4 + 1 = 5. Shop from 7 shows index 14 but saves
// 7, the level to come back to. The other four rows leave both files alone, so 99 and 4 remain.
INSTANTIATE_TEST_SUITE_P(
    EveryOperation, SceneChangeTest,
    ::testing::Values(SceneChange{"Next", 5, [](levelManager& l) { l.loadNextScene(); }, 6, 6, 5},
                      SceneChange{"Same", 3, [](levelManager& l) { l.loadSameScene(); }, 3, 99, 4},
                      SceneChange{"First", 9, [](levelManager& l) { l.loadFirstScene(); }, 1, 99, 4},
                      SceneChange{"Restart", 4, [](levelManager& l) { l.restartScene(); }, 4, 99, 4},
                      SceneChange{"Shop", 7, [](levelManager& l) { l.loadShopScene(); }, 14, 7, 4},
                      SceneChange{"Index", 2, [](levelManager& l) { l.loadSceneWithIndex(11); }, 11, 99, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelFlow, NextSceneRaisesTheGameDataAndTheFilesTogether) {
    FlowScene s;
    ASSERT_TRUE(s.load(5));
    GameData& data = s.gameData(5);
    // Changed in memory only, with no frame run since the component was created. A result of 10 in
    // both the field and the file shows that the new count is taken from the field, not from what
    // was saved.
    data.gloabalLevelIndex = 9;
    s.level().loadNextScene();
    EXPECT_EQ(data.levelIndex, 6);
    EXPECT_EQ(data.gloabalLevelIndex, 10);
    EXPECT_EQ(SaveSystem::LoadGlobalLevelIndex(), 10);
    s.frames(1);
    EXPECT_EQ(s.active(), 6);
}

TEST(LevelFlow, ShopThenCurrentSceneReturnsToTheLevelLeft) {
    FlowScene s;
    ASSERT_TRUE(s.load(7));
    GameData& data = s.gameData(7);
    s.level().loadShopScene();
    s.frames(1);
    ASSERT_EQ(s.active(), 14);
    // The shop's own index 14 must not become the current level, or there would be no way back to
    // 7.
    EXPECT_EQ(data.levelIndex, 7);
    // The shop has no level controller; its back control goes through the static scene change.
    levelManager::loadSavedLevel(s.engine());
    s.frames(1);
    EXPECT_EQ(s.active(), 7);
}

TEST(LevelFlow, CurrentSceneDoesNothingWhenTheSavedLevelIsShown) {
    FlowScene s;
    ASSERT_TRUE(s.load(3));
    s.gameData(3);
    s.frames(1);
    // Loads are counted because the active index alone proves nothing: reloading level 3 would
    // also leave it at 3.
    const int loads = s.engine().scenes().loadsDone();
    s.level().loadCurrentScene();
    s.level().loadSceneWithIndex(3);
    s.frames(2);
    EXPECT_EQ(s.engine().scenes().loadsDone(), loads);
    EXPECT_EQ(s.active(), 3);
}

TEST(LevelFlow, SceneStartCountsOnlyActiveDeliveryPointsAndReportsTheBuildStart) {
    FlowScene s;
    ASSERT_TRUE(s.load(2));
    s.frames(1);
    EXPECT_EQ(s.level().totalCustommer, 2);
    EXPECT_EQ(s.level().currentLevel, LevelType::BUILDING);
    // No analytics reporter in the fixture: nothing is sent.
    EXPECT_TRUE(s.analytics->events.empty());
}

TEST(LevelFlow, ReportsCarryTheCompletedLevelCountAndComeInOrder) {
    FlowScene s;
    // Created before level 2 is loaded, so that it is there to report the build start of that
    // level.
    platform::GameObject& reporter = s.engine().createObject("Analytics");
    reporter.addComponent<ProgressionEvents>();
    SaveSystem::saveGlobalLevel(3);
    s.gameData(2);
    s.frames(2); // the game data starts, resumes level 2, and the level starts
    ASSERT_EQ(s.active(), 2);
    s.level().startRunningLevel();
    // The names carry the saved count 3, not the build index 2. Starting the run completes the
    // build stage before it opens the runner stage.
    EXPECT_EQ(s.analytics->events,
              (std::vector<Event>{{ProgressionStatus::Start, "Level_3", "Stage_Build"},
                                  {ProgressionStatus::Complete, "Level_3", "Stage_Build"},
                                  {ProgressionStatus::Start, "Level_3", "Stage_Runner"}}));
}

TEST(LevelFlow, ALevelThatStartsRunningReportsTheRunBeforeTheBuildStart) {
    FlowScene s;
    std::vector<std::string> list = s.engine().scenes().buildList();
    // Only index 2 is swapped for a fixture that begins in the running state; the other scenes
    // stay as they were.
    list[2] = "game/flow/level_running.json";
    s.engine().scenes().setBuildList(list);
    platform::GameObject& reporter = s.engine().createObject("Analytics");
    reporter.addComponent<ProgressionEvents>();
    ASSERT_TRUE(s.load(2));
    s.frames(1);
    // Going into the run reports its two events first, and the scene's own build start follows
    // them. No game data is created here, and the names carry 0.
    EXPECT_EQ(s.analytics->events,
              (std::vector<Event>{{ProgressionStatus::Complete, "Level_0", "Stage_Build"},
                                  {ProgressionStatus::Start, "Level_0", "Stage_Runner"},
                                  {ProgressionStatus::Start, "Level_0", "Stage_Build"}}));
}

TEST(LevelFlow, TheRampTakesFiveFramesThenCarriesThePlatform) {
    FlowScene s;
    ASSERT_TRUE(s.load(2));
    s.frames(1);
    platform::GameObject* courier = s.engine().find("Courier");
    platform::GameObject* board = s.engine().find("Holding Platform");
    auto* animator = courier->getComponent<platform::Animator>();
    s.level().startRunningLevel();
    // The first step is made inside startRunningLevel(), so 0.2 is read before any frame. Four
    // frames then add 0.4, 0.6, 0.8 and 1.0.
    std::vector<float> seen{animator->getFloat("move")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(board->transform().parent(), nullptr) << "after " << i + 1 << " steps";
        s.frames(1);
        seen.push_back(animator->getFloat("move"));
    }
    // Reaching 1.0 does not attach the board yet; that happens in the fifth frame, which leaves
    // the value at 1.0.
    EXPECT_EQ(board->transform().parent(), nullptr);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_NEAR(seen[i], 0.2f * static_cast<float>(i + 1), 1e-5f);
    s.frames(1);
    EXPECT_NEAR(animator->getFloat("move"), 1.0f, 1e-5f);
    platform::Transform* carry = courier->transform().find("Carry Point");
    ASSERT_EQ(board->transform().parent(), carry);
    // Being a child of the carry point is not enough: the board must also sit on it and lie level.
    EXPECT_NEAR(glm::distance(board->transform().position(), carry->position()), 0.0f, 1e-4f);
    EXPECT_NEAR(board->transform().eulerAngles().z, 0.0f, 1e-3f);
}

TEST(LevelFlow, TheRunCameraTakesOverOneSecondAfterTheStart) {
    FlowScene s;
    ASSERT_TRUE(s.load(2));
    s.frames(1);
    auto* body = s.engine().find("Courier")->getComponent<platform::Rigidbody>();
    s.level().startRunningLevel();
    // The body is kinematic during the camera wait and is released once the level is running.
    EXPECT_TRUE(body->isKinematicBody());
    // 55 frames fall just short of the second and the 10 after them go past it, which leaves a few
    // frames of margin on either side.
    s.frames(55);
    EXPECT_EQ(s.level().currentLevel, LevelType::BUILDING);
    EXPECT_EQ(CameraManager::instance->buildingCamera->priority, CameraManager::kLivePriority);
    s.frames(10);
    EXPECT_EQ(s.level().currentLevel, LevelType::RUNNING);
    EXPECT_EQ(CameraManager::instance->runnerCamera->priority, CameraManager::kLivePriority);
    EXPECT_EQ(CameraManager::instance->buildingCamera->priority, CameraManager::kIdlePriority);
    EXPECT_FALSE(body->isKinematicBody());
}

TEST(LevelFlow, ARestartDuringTheCameraWaitLeavesTheNewSceneBuilding) {
    FlowScene s;
    ASSERT_TRUE(s.load(2));
    s.frames(1);
    s.level().startRunningLevel();
    // Twenty frames in, the camera change is still waiting when the scene is restarted.
    s.frames(20);
    s.level().restartScene();
    s.frames(1);
    // The restart replaced the controller, so the new one is fetched here; a pointer taken before
    // the load must not be used.
    levelManager* fresh = levelManager::instance.get();
    ASSERT_NE(fresh, nullptr);
    // Long enough for the old wait to have run out. If it had outlived its scene, the new level
    // would now be running with the runner camera live.
    s.frames(90);
    EXPECT_EQ(levelManager::instance.get(), fresh);
    EXPECT_EQ(fresh->currentLevel, LevelType::BUILDING);
    EXPECT_EQ(CameraManager::instance->currentCamera.get(), CameraManager::instance->buildingCamera.get());
    EXPECT_EQ(CameraManager::instance->buildingCamera->priority, CameraManager::kLivePriority);
}

TEST(LevelFlow, TheDelayedReloadWaitsRealTimeEvenWhilePaused) {
    FlowScene s;
    ASSERT_TRUE(s.load(4));
    s.frames(1);
    const int loads = s.engine().scenes().loadsDone();
    // With the time scale at 0 a delay counted in game time would never end, so the reload can
    // only come from real time.
    s.engine().time().timeScale = 0;
    s.level().loadSameSceneWithDelay(1.0f);
    s.frames(55);
    EXPECT_EQ(s.engine().scenes().loadsDone(), loads);
    s.frames(10);
    // Exactly one more load: the delayed request must not repeat in the frames after it.
    EXPECT_EQ(s.engine().scenes().loadsDone(), loads + 1);
    EXPECT_EQ(s.active(), 4);
}

TEST(LevelFlow, TheEndOfTheLevelShowsTheEndCameraAndKeepsRunning) {
    FlowScene s;
    ASSERT_TRUE(s.load(2));
    s.frames(1);
    s.level().startRunningLevel();
    // Past the one-second camera change, so the end begins from a level that is already running.
    s.frames(70);
    s.level().startEndLevel();
    platform::VirtualCamera* end = CameraManager::instance->endLevelCamera.get();
    EXPECT_TRUE(s.engine().find("End Rig")->activeSelf());
    EXPECT_EQ(end->priority, CameraManager::kLivePriority);
    s.frames(70);
    // The end sequence brings the courier to x = 44 and into its victory state, yet the level type
    // stays RUNNING.
    EXPECT_NEAR(s.engine().find("Courier")->transform().position().x, 44.0f, 1e-3f);
    EXPECT_TRUE(s.engine().find("Courier")->getComponent<platform::Animator>()->currentStateInfo(0).isName(
        "Base Layer.CharacterArmature_Victory"));
    EXPECT_EQ(s.level().currentLevel, LevelType::RUNNING);
}

TEST(LevelFlow, ASceneMissingAReferenceIsRefusedNamingSceneObjectAndField) {
    FlowScene s;
    // The check gives the errors without showing the scene. The load below is refused for the same
    // scene, and no controller is left behind.
    const auto errors = platform::SceneLoader::checkScene(s.engine(), "game/flow/level_missing_finish.json");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].file, "game/flow/level_missing_finish.json");
    EXPECT_EQ(errors[0].objectPath, "Level");
    EXPECT_EQ(errors[0].field, "finishLine");
    EXPECT_FALSE(s.engine().scenes().loadPathNow("game/flow/level_missing_finish.json"));
    EXPECT_EQ(levelManager::instance.get(), nullptr);
}

} // namespace

namespace {

TEST(MenuScreen, TheFinalesShopComesBackToTheFinaleAndPlayAgainStartsTheFirstLevel) {
    FlowScene s;
    ASSERT_TRUE(s.load(13));
    s.gameData(13);
    s.frames(1);
    auto& menu = s.engine().createObject("Menu").addComponent<MenuScreen>();
    menu.openShop();
    s.frames(1);
    ASSERT_EQ(s.active(), 14);
    EXPECT_EQ(SaveSystem::LoadLevelIndex(), 13);
    levelManager::loadSavedLevel(s.engine());
    s.frames(1);
    ASSERT_EQ(s.active(), 13);
    // The finale was loaded anew after the shop, so it gets a menu of its own.
    auto& again = s.engine().createObject("Menu").addComponent<MenuScreen>();
    again.play();
    s.frames(1);
    EXPECT_EQ(s.active(), 1);
    EXPECT_EQ(SaveSystem::LoadLevelIndex(), 13); // as loadFirstScene, play again saves nothing
}

} // namespace
