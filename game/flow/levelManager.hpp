#pragma once
// The controller of one level's course: the stage (building, then running), the switch from the
// build stage to the run, the end-of-level sequence at the finish line, the level's delivery counters
// and gold, and every scene change of the game with the progress it saves.
//
// A scene singleton: the first controller created in a scene takes `instance`; the previous scene's
// controller is gone by then, so every level scene's own controller takes over after a load.
// Waits are real-time delays, so they also complete while the game is paused; a wait whose scene has
// been unloaded does nothing when it ends.

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"

#include <span>

namespace platform {
class Animator;
class Engine;
} // namespace platform
namespace Vantor {
class Player;
}

class levelManager : public platform::Component {
public:
    enum class LevelType : int { BUILDING = 0, RUNNING = 1 };

    static platform::Ref<levelManager> instance;

    /// The courier: carries `playerMovment` and a rigid body.
    platform::Ref<platform::GameObject> player;
    platform::Ref<Vantor::Player> SwerveReference;
    platform::Ref<platform::GameObject> platformParent;
    /// Carry point on the courier; the platform is re-attached here when the run begins.
    platform::Ref<platform::GameObject> holdingPlatformPosition;
    platform::Ref<platform::GameObject> platformPosition;
    /// Float parameter "move", state "Base Layer.CharacterArmature_Victory".
    platform::Ref<platform::Animator> playerAnimator;
    platform::Ref<platform::GameObject> holdingPlatform;
    bool startRunning = false;
    platform::Ref<platform::GameObject> leftBorder;
    platform::Ref<platform::GameObject> rightBorder;
    platform::Ref<platform::GameObject> finishLine;
    platform::Ref<platform::GameObject> goalPonitParent;
    platform::Ref<platform::GameObject> endLevelPosition;
    int gainByGate = 10;
    int totalCustommer = 0;
    int satisfiedCustommer = 0;
    int obtainedGold = 0;
    LevelType currentLevel = LevelType::BUILDING;

    static void reflect(platform::TypeBuilder<levelManager>& t);

    void awake() override;
    void start() override;
    void onDestroy() override;

    void startRunningLevel();
    void animationTransitionToRun();
    void changeCamera(int seconds);
    void startEndLevel();
    void countTotalCustommer();
    void increaseSatisfiedCustommer();
    void getGold(int amount);

    void loadNextScene();
    void loadSameScene();
    void loadFirstScene();
    void loadSameSceneWithDelay(float time);
    void loadSceneWithIndex(int levelIndex);
    void loadCurrentScene();
    void loadShopScene();
    void restartScene();

    /// The scene changes that need no level controller, for scenes without one (the title, the shop).
    static void loadSceneIfNotActive(platform::Engine& engine, int buildIndex);
    /// Loads the level `GameData.levelIndex` names unless it is the one shown.
    static void loadSavedLevel(platform::Engine& engine);

    /// Build index `loadFirstScene` returns to, and the shop's.
    static constexpr int kFirstLevelIndex = 1;
    static constexpr int kShopIndex = 14;

private:
    platform::Routine rampRoutine();
    platform::Routine cameraRoutine(int seconds);
    platform::Routine endLevelRoutine();
};

std::span<const platform::EnumEntry> enumEntries(levelManager::LevelType);
