/*
 * Starts the first level or opens the shop from a scene that has no levelManager, using that
 * class's static parts.
 */
#include "game/flow/MenuScreen.hpp"

#include "game/flow/GameData.hpp"
#include "game/flow/SaveSystem.hpp"
#include "game/flow/levelManager.hpp"
#include "game/meta/AudioManager.hpp"
#include "platform/core/Engine.hpp"

void MenuScreen::reflect(platform::TypeBuilder<MenuScreen>& t) {
    t.op("play", &MenuScreen::play).op("openShop", &MenuScreen::openShop);
}

void MenuScreen::play() {
    AudioManager::playSound("dugme");
    engine().scenes().loadScene(levelManager::kFirstLevelIndex);
}

void MenuScreen::openShop() {
    AudioManager::playSound("dugme");
    // As from a level: the shop's way back returns to the scene saved here.
    if (GameData* data = GameData::instance.get()) {
        // Set in memory and in the file, so a return during this run and a later launch both find
        // this scene.
        data->levelIndex = engine().scenes().activeBuildIndex();
        SaveSystem::saveLevel(data->levelIndex);
    }
    levelManager::loadSceneIfNotActive(engine(), levelManager::kShopIndex);
}
