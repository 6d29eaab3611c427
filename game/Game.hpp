#pragma once
// The game's component types, registered with an engine.

namespace platform {
class Engine;
}

void registerGame(platform::Engine& engine);

// One registration function per folder of the game (defined in <folder>/Register.cpp).
void registerFlowTypes(platform::Engine& engine);
void registerBuildTypes(platform::Engine& engine);
void registerRunTypes(platform::Engine& engine);
void registerMetaTypes(platform::Engine& engine);
