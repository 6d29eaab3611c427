#include "game/Game.hpp"
#include "platform/core/Engine.hpp"

void registerMetaTypes(platform::Engine& engine) {
    platform::Registry& r = engine.registry();
    (void)r;
}
