/*
 * Handles the clicks of the options menu and passes the real work on to the audio manager, the
 * game data and the level controller. The menu's open state is set by the click that opens it but
 * cleared only by optionClosed, so it stays true during the closing animation. The sound
 * operations also swap which of the two sound buttons is visible.
 */
#include "game/meta/OptionsManager.hpp"

#include "game/flow/GameData.hpp"
#include "game/flow/levelManager.hpp"
#include "game/meta/AudioManager.hpp"
#include "platform/animation/Animator.hpp"

void OptionsManager::reflect(platform::TypeBuilder<OptionsManager>& t) {
    t.requiredField("optionsButton", &OptionsManager::optionsButton)
        .requiredField("openSoundButton", &OptionsManager::openSoundButton)
        .requiredField("closeSoundButton", &OptionsManager::closeSoundButton)
        .field("optionsMenuOpen", &OptionsManager::optionsMenuOpen)
        .op("optionButtonClicked", &OptionsManager::optionButtonClicked)
        .op("optionClosed", &OptionsManager::optionClosed)
        .op("closeSound", &OptionsManager::closeSound)
        .op("openSound", &OptionsManager::openSound)
        .op("restartData", &OptionsManager::restartData)
        .op("restartLevel", &OptionsManager::restartLevel);
}

void OptionsManager::optionButtonClicked() {
    AudioManager::playSound("block");
    platform::Animator* animator = optionsButton.get();
    if (optionsMenuOpen) {
        // The flag is left true here, so another click before optionClosed runs plays the closing
        // state again from its beginning instead of reopening the menu.
        if (animator) animator->play(kCloseState, 0, 0.0f);
    } else {
        if (animator) animator->play(kOpenState, 0, 0.0f);
        optionsMenuOpen = true;
    }
}

void OptionsManager::optionClosed() {
    optionsMenuOpen = false;
}

void OptionsManager::closeSound() {
    // The buttons are swapped even when there is no audio manager, so the menu still responds.
    if (AudioManager::instance) AudioManager::instance->closeSounds();
    if (platform::GameObject* b = closeSoundButton.get()) b->setActive(false);
    if (platform::GameObject* b = openSoundButton.get()) b->setActive(true);
}

void OptionsManager::openSound() {
    if (AudioManager::instance) AudioManager::instance->openSounds();
    if (platform::GameObject* b = closeSoundButton.get()) b->setActive(true);
    if (platform::GameObject* b = openSoundButton.get()) b->setActive(false);
}

void OptionsManager::restartData() {
    if (GameData::instance) GameData::instance->initializeAllData();
}

void OptionsManager::restartLevel() {
    // Scenes without a level controller use the static path, which needs only the engine.
    if (levelManager::instance)
        levelManager::instance->loadCurrentScene();
    else
        levelManager::loadSavedLevel(engine());
}
