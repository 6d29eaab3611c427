/*
 * Runs the kit's nine registration functions on one engine, so a caller needs only this single
 * entry point.
 */
#include "kit/Kit.hpp"

namespace Vantor {

void registerKit(platform::Engine& engine) {
    registerInputTypes(engine);
    registerTweeningTypes(engine);
    registerPopulationTypes(engine);
    registerModifierTypes(engine);
    registerLocomotionTypes(engine);
    registerBattleTypes(engine);
    registerCollectableTypes(engine);
    registerScreenTypes(engine);
    registerTrackTypes(engine);
}

} // namespace Vantor
