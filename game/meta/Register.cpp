/*
 * Makes the meta components known to the engine by tying each type to the string it is registered
 * under. The string is given separately from the type, so renaming a class here does not by itself
 * change the name it is registered by.
 */
#include "game/Game.hpp"
#include "game/meta/AudioManager.hpp"
#include "game/meta/ButtonData.hpp"
#include "game/meta/CameraManager.hpp"
#include "game/meta/EndLevelManager.hpp"
#include "game/meta/OptionsManager.hpp"
#include "game/meta/PlayerData.hpp"
#include "game/meta/ShopManager.hpp"
#include "game/meta/Tutorial_Manager.hpp"
#include "platform/core/Engine.hpp"

void registerMetaTypes(platform::Engine& engine) {
    platform::Registry& r = engine.registry();
    r.component<CameraManager>("CameraManager");
    r.component<FollowObject>("FollowObject");
    r.component<AudioManager>("AudioManager");
    r.component<OptionsManager>("OptionsManager");
    r.component<Tutorial_Manager>("Tutorial_Manager");
    r.component<TutorialTrigger>("TutorialTrigger");
    r.component<PlayerData>("PlayerData");
    r.component<ButtonData>("ButtonData");
    r.component<ShopManager>("ShopManager");
    r.component<EndLevelManager>("EndLevelManager");
}
