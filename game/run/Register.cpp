#include "game/Game.hpp"
#include "platform/core/Engine.hpp"

void registerRunTypes(platform::Engine& engine) {
    platform::Registry& r = engine.registry();
    (void)r;
}
