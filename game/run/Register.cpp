/*
 * Binds the run stage's component classes to the string names under which the engine's registry
 * knows them. It is a single function with no state of its own; the names can be found in the
 * registry only after it has run.
 */
#include "game/Game.hpp"
#include "game/run/AnimationEventHandler.hpp"
#include "game/run/CoinPop.hpp"
#include "game/run/Customer.hpp"
#include "game/run/EnviromentGenerator.hpp"
#include "game/run/FinishLine.hpp"
#include "game/run/GetMeshSize.hpp"
#include "game/run/ObstacleBehaviour.hpp"
#include "game/run/Pigeon.hpp"
#include "game/run/PlayerLocomotion.hpp"
#include "game/run/RunStageVisibility.hpp"
#include "game/run/SausageCar.hpp"
#include "game/run/UIRoad.hpp"
#include "game/run/carObstacle.hpp"
#include "game/run/customerPoint.hpp"
#include "game/run/levelGenerator.hpp"
#include "game/run/playerMovment.hpp"
#include "game/run/pug.hpp"
#include "game/run/sewer.hpp"
#include "platform/core/Engine.hpp"

// The kit's types have to be registered before this runs, since the name that FinishLine ends up
// with depends on the plain one being taken already.
void registerRunTypes(platform::Engine& engine) {
    platform::Registry& r = engine.registry();
    // The string is independent of the class name: renaming the class leaves it as it was, and
    // data that refers to the type by this string relies on that.
    r.component<playerMovment>("playerMovment");
    r.component<AnimationEventHandler>("AnimationEventHandler");
    r.component<PlayerLocomotion>("PlayerLocomotion");
    r.component<Customer>("Customer");
    r.component<customerPoint>("customerPoint");
    r.component<ObstacleBehaviour>("ObstacleBehaviour");
    r.component<sewer>("sewer");
    r.component<carObstacle>("carObstacle");
    r.component<Pigeon>("Pigeon");
    r.component<pug>("pug");
    r.component<SausageCar>("SausageCar");
    r.component<levelGenerator>("levelGenerator");
    r.component<EnviromentGenerator>("EnviromentGenerator");
    // The kit's track finish already holds the name "FinishLine"; the registry gives this one
    // "FinishLine@FinishLine".
    r.component<FinishLine>("FinishLine");
    // This type and GetMeshSize have no behaviour, but a scene that carries them still needs their
    // names to be known.
    r.component<UIRoad>("UIRoad");
    r.component<GetMeshSize>("GetMeshSize");
    r.component<RunStageVisibility>("RunStageVisibility");
    r.component<CoinPop>("CoinPop");
}
