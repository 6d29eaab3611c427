/*
 * Adds four flow components to the engine's registry under fixed string names, which stay the same
 * if a class is renamed in code.
 */
#include "game/Game.hpp"
#include "game/flow/GameData.hpp"
#include "game/flow/ProgressionEvents.hpp"
#include "game/flow/MenuScreen.hpp"
#include "game/flow/levelManager.hpp"
#include "platform/core/Engine.hpp"

void registerFlowTypes(platform::Engine& engine) {
    platform::Registry& r = engine.registry();
    r.component<levelManager>("levelManager");
    r.component<GameData>("GameData");
    r.component<ProgressionEvents>("ProgressionEvents");
    r.component<MenuScreen>("MenuScreen");
}
