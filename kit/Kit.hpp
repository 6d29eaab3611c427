#pragma once
// The crowd-runner kit's component and data-asset types, registered with an engine.

namespace platform {
class Engine;
}

namespace Vantor {

void registerKit(platform::Engine& engine);

// One registration function per folder of the kit (defined in <folder>/Register.cpp).
void registerInputTypes(platform::Engine& engine);
void registerLocomotionTypes(platform::Engine& engine);
void registerPopulationTypes(platform::Engine& engine);
void registerBattleTypes(platform::Engine& engine);
void registerCollectableTypes(platform::Engine& engine);
void registerModifierTypes(platform::Engine& engine);
void registerTweeningTypes(platform::Engine& engine);
void registerScreenTypes(platform::Engine& engine);
void registerTrackTypes(platform::Engine& engine);

} // namespace Vantor
