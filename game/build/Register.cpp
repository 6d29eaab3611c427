#include "game/Game.hpp"
#include "platform/core/Engine.hpp"

void registerBuildTypes(platform::Engine& engine) {
    platform::Registry& r = engine.registry();
    (void)r;
}
