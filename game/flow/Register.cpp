#include "game/Game.hpp"
#include "platform/core/Engine.hpp"

void registerFlowTypes(platform::Engine& engine) {
    platform::Registry& r = engine.registry();
    (void)r;
}
