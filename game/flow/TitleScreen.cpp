/*
 * Plays a sound and loads the first level, leaving the saved level index as it was.
 */
#include "game/flow/TitleScreen.hpp"

#include "game/flow/levelManager.hpp"
#include "game/meta/AudioManager.hpp"
#include "platform/core/Engine.hpp"

void TitleScreen::reflect(platform::TypeBuilder<TitleScreen>& t) {
    t.op("play", &TitleScreen::play);
}

void TitleScreen::play() {
    AudioManager::playSound("dugme");
    engine().scenes().loadScene(levelManager::kFirstLevelIndex);
}
