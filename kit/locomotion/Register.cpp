/*
 * Registers the constrainer assets and the runner components with the engine's registry, each
 * under a string name equal to its class name.
 */
#include "kit/Kit.hpp"
#include "kit/locomotion/CrowdMovementConstrainer.hpp"
#include "kit/locomotion/MoveSpeedDefinition.hpp"
#include "kit/locomotion/MovementConstrainerBase.hpp"
#include "kit/locomotion/PlainMovementConstrainer.hpp"
#include "kit/locomotion/Player.hpp"
#include "kit/locomotion/RunnerMover.hpp"
#include "platform/core/Engine.hpp"

namespace Vantor {

void registerLocomotionTypes(platform::Engine& engine) {
    platform::Registry& r = engine.registry();
    // The base has a pure virtual method, so no object of exactly this type can exist; usable
    // constrainers come from the two derived assets below.
    r.dataAsset<Locomotion::MovementConstrainerBase>("MovementConstrainerBase");
    r.dataAsset<Locomotion::PlainMovementConstrainer>("PlainMovementConstrainer");
    r.dataAsset<Locomotion::CrowdMovementConstrainer>("CrowdMovementConstrainer");
    r.component<Locomotion::RunnerMover>("RunnerMover");
    r.component<Locomotion::MoveSpeedDefinition>("MoveSpeedDefinition");
    r.component<Player>("Player");
}

} // namespace Vantor
