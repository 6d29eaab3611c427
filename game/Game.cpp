#include "game/Game.hpp"

#include "kit/Kit.hpp"

void registerGame(platform::Engine& engine) {
    // The courier is steered by the kit's runner and joystick, so the kit's types come first.
    Vantor::registerKit(engine);
    registerFlowTypes(engine);
    registerBuildTypes(engine);
    registerRunTypes(engine);
    registerMetaTypes(engine);
}
