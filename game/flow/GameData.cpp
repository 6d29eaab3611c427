/*
 * Holds gold and the two level counters in memory and passes each change made through its methods
 * on to SaveSystem at once. On start the instance that won the claim reads the saved level, asks
 * for its scene and then loads the other values. After that, update only keeps the coin label in
 * step with totalGold, finding a new label when a scene change has taken the old one away.
 */
#include "game/flow/GameData.hpp"

#include "game/flow/SaveSystem.hpp"
#include "game/flow/levelManager.hpp"
#include "game/meta/AudioManager.hpp"
#include "game/meta/PlayerData.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/ui/Text.hpp"

#include <string>

platform::Ref<GameData> GameData::instance;

void GameData::reflect(platform::TypeBuilder<GameData>& t) {
    t.field("totalGold", &GameData::totalGold)
        .field("coinText", &GameData::coinText)
        .field("levelIndex", &GameData::levelIndex)
        .field("gloabalLevelIndex", &GameData::gloabalLevelIndex)
        .field("playerData", &GameData::playerData)
        .op("gainGold", &GameData::gainGold)
        .op("decreaseGold", &GameData::decreaseGold)
        .op("setLevel", &GameData::setLevel)
        .op("setGloabalLevel", &GameData::setGloabalLevel)
        .op("savePlayer", &GameData::savePlayer)
        .op("loadGold", &GameData::loadGold)
        .op("initializeAllData", &GameData::initializeAllData);
}

void GameData::awake() {
    platform::claimPersistentSingleton(instance, this);
}

void GameData::start() {
    // Only the holder of the claim made in awake goes on; a second copy would otherwise request
    // the scene and start the music again.
    if (instance.get() != this) return;
    // Must come before the scene request, because both branches below end in
    // levelManager::loadSavedLevel, which reads levelIndex from this object. Without a save file
    // it is 0.
    levelIndex = SaveSystem::LoadLevelIndex();
    // The title holds no level controller, so the resume goes through the flow's own scene change.
    if (levelManager::instance)
        levelManager::instance->loadCurrentScene();
    else
        levelManager::loadSavedLevel(engine());
    gloabalLevelIndex = SaveSystem::LoadGlobalLevelIndex();
    platform::log::info("levels completed: " + std::to_string(gloabalLevelIndex));
    totalGold = SaveSystem::LoadGold();
    refreshLabel();
    AudioManager::playSound(AudioManager::kMusicName);
    engine().time().targetFrameRate = 60;
}

void GameData::update() {
    if (instance.get() != this) return;
    refreshLabel();
}

void GameData::refreshLabel() {
    platform::Text* label = coinText.get();
    if (!label) {
        platform::GameObject* holder = engine().find(kCoinLabelName);
        label = holder ? holder->getComponent<platform::Text>() : nullptr;
        if (!label) return;
        coinText = label;
        // Forgetting what was last shown forces the write below, since a newly found label still
        // carries its own text even when the gold has not changed.
        shownGold_ = -1;
        shownLabel_ = {};
    }
    // Rewriting an unchanged label every frame would cost a string and a text layout per frame.
    if (shownGold_ == totalGold && shownLabel_ == coinText.handle()) return;
    label->text = std::to_string(totalGold);
    shownGold_ = totalGold;
    shownLabel_ = coinText.handle();
}

void GameData::gainGold(int amount) {
    totalGold += amount;
    SaveSystem::saveGold(totalGold);
}

void GameData::decreaseGold(int amount) {
    totalGold -= amount;
    SaveSystem::saveGold(totalGold);
}

void GameData::setLevel(int level) {
    levelIndex = level;
    SaveSystem::saveLevel(level);
}

void GameData::setGloabalLevel(int level) {
    gloabalLevelIndex = level;
    SaveSystem::saveGlobalLevel(level);
}

// Writes gold alone; the level counters are saved by their own setters.
void GameData::savePlayer() {
    SaveSystem::saveGold(totalGold);
}

void GameData::loadGold() {
    totalGold = SaveSystem::LoadGold();
}

void GameData::initializeAllData() {
    totalGold = 0;
    levelIndex = 0;
    gloabalLevelIndex = 0;
    SaveSystem::saveGold(0);
    SaveSystem::saveLevel(0);
    // The global level file is left as it is: it is rewritten with the next completed level.
    platform::GameObject* holder = engine().find("Player");
    playerData = holder ? holder->getComponent<PlayerData>() : nullptr;
    if (PlayerData* data = playerData.get()) {
        platform::log::info("saved");
        // The flags are zeroed in memory first, because the two saves below write these same
        // arrays.
        data->setEquipedToZero();
        data->setBoughtToZero();
        SaveSystem::saveBougthAccesories(data->boughtAcessories);
        SaveSystem::saveOwnedAccesories(data->equipedAcessories);
    }
    // levelIndex is 0 by now, so this loads scene 0, or nothing at all if scene 0 is already
    // active.
    if (levelManager::instance)
        levelManager::instance->loadCurrentScene();
    else
        levelManager::loadSavedLevel(engine());
}
