/*
 * Hands the build components to the engine's registry, pairing each C++ type with a string key.
 * Nothing here creates a component or sets a field.
 */
#include "game/Game.hpp"
#include "game/build/BlockBehaviour.hpp"
#include "game/build/BlockChecker.hpp"
#include "game/build/BlocksRotationHandler.hpp"
#include "game/build/BuildManager.hpp"
#include "game/build/ClickManager.hpp"
#include "game/build/CustomerBlock.hpp"
#include "game/build/MouseClickUIThrough.hpp"
#include "game/build/TouchManager.hpp"
#include "game/build/UIBlock.hpp"
#include "game/build/UIBlockButton.hpp"
#include "game/build/UIManager.hpp"
#include "game/build/blockData.hpp"
#include "game/build/holdingPlatform.hpp"
#include "platform/core/Engine.hpp"

// Each key is spelled like its class but is an independent string, so renaming a class leaves its
// key as it was. A new build component needs its own line here to be registered by this function.
void registerBuildTypes(platform::Engine& engine) {
    platform::Registry& r = engine.registry();
    r.component<holdingPlatform>("holdingPlatform");
    r.component<BlocksRotationHandler>("BlocksRotationHandler");
    r.component<blockData>("blockData");
    r.component<CustomerBlock>("CustomerBlock");
    r.component<BlockChecker>("BlockChecker");
    r.component<BlockBehaviour>("BlockBehaviour");
    r.component<BuildManager>("BuildManager");
    r.component<TouchManager>("TouchManager");
    r.component<ClickManager>("ClickManager");
    r.component<MouseClickUIThrough>("MouseClickUIThrough");
    r.component<UIBlock>("UIBlock");
    r.component<UIBlockButton>("UIBlockButton");
    r.component<UIManager>("UIManager");
}
