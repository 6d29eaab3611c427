/*
 * Runs the results sequence at the end of a level and then pays out and leaves the scene. Three
 * routines follow one another: the bar fills and settles whether the level is won, the bonus
 * counter runs and adds its gold to the level, and the gold counter runs and reveals one button.
 * Each stage starts the next as its last act, so the order holds without a separate state
 * variable. The scene operations pass through bankGold first, and two flags keep the sequence and
 * the payment from happening twice.
 */
#include "game/meta/EndLevelManager.hpp"

#include "game/flow/GameData.hpp"
#include "game/flow/SaveSystem.hpp"
#include "game/flow/levelManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

#include <cmath>
#include <string>

platform::Ref<EndLevelManager> EndLevelManager::instance;

namespace {
void show(const platform::Ref<platform::GameObject>& o, bool on) {
    if (platform::GameObject* p = o.get()) p->setActive(on);
}
} // namespace

void EndLevelManager::reflect(platform::TypeBuilder<EndLevelManager>& t) {
    t.requiredField("sadFace", &EndLevelManager::sadFace)
        .requiredField("normalFace", &EndLevelManager::normalFace)
        .requiredField("happyFace", &EndLevelManager::happyFace)
        .requiredField("fillBar", &EndLevelManager::fillBar)
        .requiredField("bonusPanel", &EndLevelManager::bonusPanel)
        .requiredField("goldPanel", &EndLevelManager::goldPanel)
        .requiredField("nextLevelButton", &EndLevelManager::nextLevelButton)
        .requiredField("rePlayButton", &EndLevelManager::rePlayButton)
        .field("fillAmount", &EndLevelManager::fillAmount)
        .requiredField("bonusCountText", &EndLevelManager::bonusCountText)
        .requiredField("goldCountText", &EndLevelManager::goldCountText)
        .field("bonusCounter", &EndLevelManager::bonusCounter)
        .field("goldCounter", &EndLevelManager::goldCounter)
        .field("sucsess", &EndLevelManager::sucsess)
        .field("title", &EndLevelManager::title)
        .field("lostTitle", &EndLevelManager::lostTitle)
        .op("loadNextScene", &EndLevelManager::loadNextScene)
        .op("loadSameScene", &EndLevelManager::loadSameScene)
        .op("loadFirstScene", &EndLevelManager::loadFirstScene);
}

void EndLevelManager::awake() {
    if (!instance) instance = this;
}

// Spreads a count over about one second: a target of 30 gives 33 ms per step. The fraction is cut
// off, so targets above 1000 give 0, and the callers then count to the end without waiting.
int EndLevelManager::counterStepMs(int target) {
    const float d = 1.0f / static_cast<float>(target) * 1000.0f;
    return static_cast<int>(d);
}

void EndLevelManager::fillSatisfactionBar(float fillTarget, int bonusNumber, int goldNumber) {
    // The level's end can be asked for twice (a second finish entry, a second start of the end
    // sequence); two sequences would count on top of each other and pay the bonus twice.
    if (started_) return;
    started_ = true;
    startRoutine(barStage(fillTarget, bonusNumber, goldNumber));
}

// The fill grows by 0.01 per frame and stops about 0.05 before the target. Faces and the win
// follow the fill, not the target: a target of 0.5 stops near 0.45 and wins, while 0.35 stops near
// 0.30 and does not.
platform::Routine EndLevelManager::barStage(float fillTarget, int bonusNumber, int goldNumber) {
    // A target that is not a number (a level without customers) fails the test at once.
    while (std::abs(fillTarget - fillAmount) > 0.05f) {
        fillAmount += 0.01f;
        if (platform::Image* bar = fillBar.get()) bar->fillAmount = fillAmount;
        // This branch does not set sucsess. A bar that starts at 0 crosses the middle band first
        // in its small steps, so the flag is already true here; a larger step or a higher starting
        // fill could miss it.
        if (static_cast<double>(fillAmount) >= 0.6666666666666666) {
            show(happyFace, true);
            show(normalFace, false);
        } else if (static_cast<double>(fillAmount) >= 0.3333333333333333) {
            show(normalFace, true);
            show(sadFace, false);
            sucsess = true;
        }
        co_await platform::nextFrame();
    }
    if (!sucsess)
        if (platform::Text* card = title.get()) card->text = lostTitle;
    show(bonusPanel, true);
    bonusCount(bonusNumber, goldNumber);
}

void EndLevelManager::bonusCount(int bonusNumber, int) {
    startAsync(bonusStage(bonusNumber));
}

void EndLevelManager::goldCount(int goldNumber) {
    startAsync(goldStage(goldNumber));
}

platform::Routine EndLevelManager::bonusStage(int bonusNumber) {
    const int stepMs = counterStepMs(bonusNumber);
    // Counting up only: a negative target would never be reached.
    while (bonusCounter < bonusNumber) {
        bonusCounter += 1;
        if (platform::Text* label = bonusCountText.get()) label->text = std::to_string(bonusCounter);
        if (stepMs > 0) co_await platform::delayMs(static_cast<float>(stepMs));
    }
    show(goldPanel, true);
    int gold = 0;
    if (levelManager* level = levelManager::instance.get()) {
        // The bonus must be added before the total is read, so that the gold counter shows it.
        // With 12 blocks and 30 gold collected, the level ends up with 54 and the counter runs to
        // 54.
        level->obtainedGold += 2 * bonusNumber;
        gold = level->obtainedGold;
    }
    goldCount(gold);
}

platform::Routine EndLevelManager::goldStage(int goldNumber) {
    const int stepMs = counterStepMs(goldNumber);
    while (goldCounter < goldNumber) {
        goldCounter += 1;
        if (platform::Text* label = goldCountText.get()) label->text = std::to_string(goldCounter);
        if (stepMs > 0) co_await platform::delayMs(static_cast<float>(stepMs));
    }
    // The button appears only after the count has finished, and by then the level's gold already
    // includes the bonus that bankGold will pay out.
    show(sucsess ? nextLevelButton : rePlayButton, true);
}

void EndLevelManager::bankGold() {
    // Two presses before the scene changes (two buttons, a double tap) must not pay twice.
    if (banked_) return;
    // Set before the lookups, so the first press uses up the payment even when the game data or
    // the level is absent.
    banked_ = true;
    GameData* data = GameData::instance.get();
    const levelManager* level = levelManager::instance.get();
    if (!data || !level) return;
    data->totalGold += level->obtainedGold;
    // Saved at once, because the callers change the scene right after this returns.
    SaveSystem::saveGold(data->totalGold);
}

void EndLevelManager::loadNextScene() {
    // Must be read before bankGold, which sets banked_. Read afterwards, it would be false even on
    // the first press and the scene would not change. The flag is shared by all three scene
    // operations, so a press on one also blocks the others.
    const bool first = !banked_;
    bankGold();
    if (first)
        if (levelManager* level = levelManager::instance.get()) level->loadNextScene();
}

void EndLevelManager::loadSameScene() {
    const bool first = !banked_;
    bankGold();
    if (first)
        if (levelManager* level = levelManager::instance.get()) level->loadSameScene();
}

void EndLevelManager::loadFirstScene() {
    const bool first = !banked_;
    bankGold();
    if (first)
        if (levelManager* level = levelManager::instance.get()) level->loadFirstScene();
}
