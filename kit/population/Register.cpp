/*
 * Enters the population components in the engine's type registry. The string is the name each type
 * is registered under, here the class name without its namespaces.
 */
#include "kit/Kit.hpp"
#include "kit/population/CrowdManager.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "kit/population/StackManager.hpp"
#include "platform/core/Engine.hpp"

namespace Vantor {

void registerPopulationTypes(platform::Engine& engine) {
    platform::Registry& r = engine.registry();
    r.component<PopulatedEntity::PopulatedEntity>("PopulatedEntity");
    r.component<PopulationManagers::CrowdManager>("CrowdManager");
    r.component<PopulationManagers::StackManager>("StackManager");
}

} // namespace Vantor
