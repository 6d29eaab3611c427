/*
 * Reads the population manager on behalf of the GenericModifier template, which sizes its receiver
 * list with poolSize and fills it in the order forEachPoolEntity visits.
 */
#include "kit/modifiers/GenericModifier.hpp"

#include "kit/population/PopulatedEntity.hpp"
#include "kit/population/PopulationManagerBase.hpp"

namespace Vantor::GenericModifiers::detail {

int poolSize(const PopulationManagers::PopulationManagerBase& manager) {
    return manager.MaxPopulationCount();
}

void forEachPoolEntity(const PopulationManagers::PopulationManagerBase& manager,
                       const std::function<void(platform::GameObject*)>& fn) {
    for (const auto* list : {&manager.ShownPopulatedEntities(), &manager.HiddenPopulatedEntities()})
        for (const auto& entity : *list) {
            PopulatedEntity::PopulatedEntity* e = entity.get();
            // A gone entity still makes a call: if the first of two shown entities is gone, the
            // second keeps slot 1.
            fn(e ? &e->gameObject() : nullptr);
        }
}

} // namespace Vantor::GenericModifiers::detail
