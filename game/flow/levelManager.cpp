/*
 * Takes one level from building through running to its end screen, and holds the scene changes of
 * the game flow. startRunningLevel closes the build stage and starts two routines: one ramps the
 * animation and hands the platform to the courier, the other waits a second before it switches the
 * camera and lets the runner go. startEndLevel moves the courier to the end position and passes
 * the level's score on. Methods that change the player's progress update GameData and its save
 * file before they load a scene. The manager singletons are tested before use, so a scene may lack
 * them.
 */
#include "game/flow/levelManager.hpp"

#include "game/build/BuildManager.hpp"
#include "game/build/TouchManager.hpp"
#include "game/build/UIManager.hpp"
#include "game/flow/GameData.hpp"
#include "game/flow/ProgressionEvents.hpp"
#include "game/flow/SaveSystem.hpp"
#include "game/meta/AudioManager.hpp"
#include "game/meta/CameraManager.hpp"
#include "game/meta/EndLevelManager.hpp"
#include "game/run/playerMovment.hpp"
#include "kit/locomotion/Player.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/camera/VirtualCamera.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/tween/Tweens.hpp"

#include <cmath>

platform::Ref<levelManager> levelManager::instance;

std::span<const platform::EnumEntry> enumEntries(levelManager::LevelType) {
    // Static because the returned span only points at the table and must stay valid after the
    // call.
    static const platform::EnumEntry table[] = {{"BUILDING", 0}, {"RUNNING", 1}};
    return table;
}

void levelManager::reflect(platform::TypeBuilder<levelManager>& t) {
    t.requiredField("player", &levelManager::player)
        .field("SwerveReference", &levelManager::SwerveReference)
        .field("platformParent", &levelManager::platformParent)
        .requiredField("holdingPlatformPosition", &levelManager::holdingPlatformPosition)
        .field("platformPosition", &levelManager::platformPosition)
        .requiredField("playerAnimator", &levelManager::playerAnimator)
        .requiredField("holdingPlatform", &levelManager::holdingPlatform)
        .field("startRunning", &levelManager::startRunning)
        .requiredField("leftBorder", &levelManager::leftBorder)
        .requiredField("rightBorder", &levelManager::rightBorder)
        .requiredField("finishLine", &levelManager::finishLine)
        .requiredField("goalPonitParent", &levelManager::goalPonitParent)
        .requiredField("endLevelPosition", &levelManager::endLevelPosition)
        .field("gainByGate", &levelManager::gainByGate)
        .field("totalCustommer", &levelManager::totalCustommer)
        .field("satisfiedCustommer", &levelManager::satisfiedCustommer)
        .field("obtainedGold", &levelManager::obtainedGold)
        .field("currentLevel", &levelManager::currentLevel)
        .op("startRunningLevel", &levelManager::startRunningLevel)
        .op("startEndLevel", &levelManager::startEndLevel)
        .op("increaseSatisfiedCustommer", &levelManager::increaseSatisfiedCustommer)
        .op("getGold", &levelManager::getGold)
        .op("loadNextScene", &levelManager::loadNextScene)
        .op("loadSameScene", &levelManager::loadSameScene)
        .op("loadFirstScene", &levelManager::loadFirstScene)
        .op("loadSameSceneWithDelay", &levelManager::loadSameSceneWithDelay)
        .op("loadSceneWithIndex", &levelManager::loadSceneWithIndex)
        .op("loadCurrentScene", &levelManager::loadCurrentScene)
        .op("loadShopScene", &levelManager::loadShopScene)
        .op("restartScene", &levelManager::restartScene);
}

void levelManager::awake() {
    platform::claimSceneSingleton(instance, this);
}

void levelManager::onDestroy() {
    // Cleared only by its holder: if the next scene's controller has already claimed instance, the
    // old one must not wipe it.
    if (instance.get() == this) instance = nullptr;
}

void levelManager::start() {
    if (startRunning) startRunningLevel();
    countTotalCustommer();
    if (ProgressionEvents::instance) ProgressionEvents::instance->startBuildEvent();
}

namespace {
// Gives null both for an empty reference and for an object without the component, so callers need
// a single test.
template <class T>
T* componentOf(const platform::Ref<platform::GameObject>& o) {
    platform::GameObject* g = o.get();
    return g ? g->getComponent<T>() : nullptr;
}
} // namespace

void levelManager::startRunningLevel() {
    AudioManager::playSound("dugme");
    if (auto* movement = componentOf<playerMovment>(player)) movement->setEnabled(true);
    // Kinematic keeps physics forces from moving the courier during the change of stage;
    // cameraRoutine turns it off again a second later.
    if (auto* body = componentOf<platform::Rigidbody>(player)) body->setKinematic(true);
    if (UIManager::instance) UIManager::instance->openRunnerUI();
    // The press on the start control must not also count as a throw tap of the run.
    if (TouchManager::instance) TouchManager::instance->touchedOnUI = true;
    animationTransitionToRun();
    if (BuildManager::instance) {
        BuildManager::instance->stablizeAllBlocks();
        BuildManager::instance->initializeBlocksData();
    }
    if (ProgressionEvents::instance) {
        // Both events carry the same level name, because the completed count behind it only rises
        // in loadNextScene.
        ProgressionEvents::instance->completeBuildEvent();
        ProgressionEvents::instance->startRunnerEvent();
    }
    // Returns at once. currentLevel becomes RUNNING when the timer ends, not when this method
    // does.
    changeCamera(1);
}

void levelManager::animationTransitionToRun() {
    startRoutine(rampRoutine());
}

platform::Routine levelManager::rampRoutine() {
    float value = 0;
    // Steps once per frame through 0.2, 0.4, 0.6, 0.8 and 1.0, so the ramp lasts five frames
    // whatever their length. The 0.01 margin absorbs float rounding, which could otherwise add a
    // sixth step above 1.
    while (1.0f - value > 0.01f) {
        value += 0.2f;
        if (platform::Animator* animator = playerAnimator.get()) animator->setFloat("move", value);
        co_await platform::nextFrame();
    }
    platform::GameObject* board = holdingPlatform.get();
    platform::GameObject* carry = holdingPlatformPosition.get();
    if (!board || !carry) co_return;
    platform::Transform& t = board->transform();
    // The board is put at the carry point and then made its child, so it follows from here on.
    // Last, its z angle is cleared while x and y are kept.
    t.setPosition(carry->transform().position());
    t.setParent(&carry->transform(), true);
    const platform::Vec3 angles = t.eulerAngles();
    t.setEulerAngles({angles.x, angles.y, 0});
}

void levelManager::changeCamera(int seconds) {
    // Real time: the switch happens on time even if the game is paused meanwhile, and is dropped
    // with this controller if its scene is unloaded first.
    startAsync(cameraRoutine(seconds));
}

platform::Routine levelManager::cameraRoutine(int seconds) {
    co_await platform::delayMs(static_cast<float>(seconds) * 1000.0f);
    if (CameraManager::instance)
        CameraManager::instance->switchCamera(CameraManager::instance->runnerCamera.get());
    // Undoes the kinematic state set in startRunningLevel. The player and the other objects are
    // looked up after the wait, since they may have gone during it.
    if (auto* body = componentOf<platform::Rigidbody>(player)) body->setKinematic(false);
    if (platform::GameObject* swerve = engine().find("Swerve Reference"))
        if (auto* runner = swerve->getComponent<Vantor::Player>()) runner->setEnabled(true);
    currentLevel = LevelType::RUNNING;
    if (BuildManager::instance) BuildManager::instance->openBloomOnTheStartScene();
}

void levelManager::startEndLevel() {
    if (platform::GameObject* courier = player.get())
        if (platform::GameObject* end = endLevelPosition.get())
            platform::tw::move(courier->transform(), end->transform().position(), 1.0f);
    // Movement was enabled by startRunningLevel and goes off here, leaving the one-second tween to
    // bring the courier to the end position.
    if (auto* movement = componentOf<playerMovment>(player)) movement->setEnabled(false);
    if (CameraManager* cameras = CameraManager::instance.get()) {
        if (platform::VirtualCamera* end = cameras->endLevelCamera.get()) {
            // A child of an inactive object is inactive too, so the parent is switched on before
            // the camera is chosen.
            if (platform::Transform* parent = end->transform().parent()) parent->gameObject().setActive(true);
            cameras->switchCamera(end);
        }
    }
    if (UIManager::instance) UIManager::instance->openEndLevelPanel();
    // Converted before dividing, because integer division would drop the fraction: 3 satisfied of
    // 4 gives 0.75, not 0.
    const float fillTarget = static_cast<float>(satisfiedCustommer) / static_cast<float>(totalCustommer);
    // The bonus is the number of blocks still in holdingBlocks when the run ends, or 0 without a
    // BuildManager.
    const int bonus =
        BuildManager::instance ? static_cast<int>(BuildManager::instance->holdingBlocks.size()) : 0;
    if (EndLevelManager::instance)
        EndLevelManager::instance->fillSatisfactionBar(fillTarget, bonus, obtainedGold);
    startAsync(endLevelRoutine());
}

platform::Routine levelManager::endLevelRoutine() {
    // As long as the tween in startEndLevel, so the victory animation begins about when the
    // courier arrives.
    co_await platform::delayMs(1000.0f);
    if (platform::Animator* animator = playerAnimator.get())
        animator->play("Base Layer.CharacterArmature_Victory", 0, 0.0f);
    if (CameraManager* cameras = CameraManager::instance.get())
        cameras->switchCamera(cameras->endLevelCamera.get());
}

// Adds to totalCustommer instead of setting it, so a value given through reflection stays in the
// sum and a second call would count the children twice. Only direct children that are active
// count, and none do while the parent itself is inactive.
void levelManager::countTotalCustommer() {
    platform::GameObject* parent = goalPonitParent.get();
    if (!parent) return;
    const std::size_t count = parent->transform().childCount();
    for (std::size_t i = 0; i < count; ++i)
        if (parent->transform().child(i)->gameObject().activeInHierarchy()) ++totalCustommer;
}

void levelManager::increaseSatisfiedCustommer() {
    ++satisfiedCustommer;
}

// Collects gold for this level only. GameData's total is not touched here; startEndLevel hands the
// sum to EndLevelManager.
void levelManager::getGold(int amount) {
    obtainedGold += amount;
}

void levelManager::loadNextScene() {
    // With scene 4 active and three levels completed, index 5 and count 4 are saved before scene 5
    // is requested, so quitting during the load still resumes at the new level.
    const int next = engine().scenes().activeBuildIndex() + 1;
    if (GameData* data = GameData::instance.get()) {
        data->gloabalLevelIndex += 1;
        SaveSystem::saveGlobalLevel(data->gloabalLevelIndex);
        data->levelIndex = next;
        SaveSystem::saveLevel(data->levelIndex);
    }
    engine().scenes().loadScene(next);
}

void levelManager::loadSameScene() {
    // Loads without comparing indices; loadSceneIfNotActive would do nothing here, as the target
    // is the active scene.
    engine().scenes().loadScene(engine().scenes().activeBuildIndex());
}

void levelManager::loadFirstScene() {
    engine().scenes().loadScene(kFirstLevelIndex);
}

void levelManager::loadSameSceneWithDelay(float time) {
    // Cut to whole milliseconds: 1.5 seconds gives 1500, and a fraction of a millisecond is
    // dropped.
    const float ms = std::trunc(time * 1000.0f);
    // The index is read when the delay ends, so the scene reloaded is the one active at that
    // moment.
    afterRealtime(ms, [this] { engine().scenes().loadScene(engine().scenes().activeBuildIndex()); });
}

void levelManager::loadSceneWithIndex(int levelIndex) {
    loadSceneIfNotActive(engine(), levelIndex);
}

void levelManager::loadCurrentScene() {
    loadSavedLevel(engine());
}

void levelManager::loadShopScene() {
    if (GameData* data = GameData::instance.get()) {
        // Saves the level being left, not the shop, so that loadCurrentScene leads back to it.
        data->levelIndex = engine().scenes().activeBuildIndex();
        SaveSystem::saveLevel(data->levelIndex);
    }
    loadSceneWithIndex(kShopIndex);
}

void levelManager::restartScene() {
    AudioManager::playSound("dugme");
    engine().scenes().loadScene(engine().scenes().activeBuildIndex());
}

// Static and given the engine, so GameData and MenuScreen can use it in scenes without a
// controller.
void levelManager::loadSceneIfNotActive(platform::Engine& engine, int buildIndex) {
    if (buildIndex == engine.scenes().activeBuildIndex()) return;
    engine.scenes().loadScene(buildIndex);
}

void levelManager::loadSavedLevel(platform::Engine& engine) {
    // Does nothing without game data. When the saved level is already the active scene it is not
    // reloaded, so GameData::start can run inside that level without restarting it.
    if (GameData* data = GameData::instance.get()) loadSceneIfNotActive(engine, data->levelIndex);
}
