/*
 * Searches the owner's shown list for the member by address, so the cost grows with the crowd. A
 * member without an owner counts as not shown.
 */
#include "kit/collectables/ShownMember.hpp"

#include "kit/population/PopulatedEntity.hpp"
#include "kit/population/PopulationManagerBase.hpp"

#include <algorithm>

namespace Vantor::PopulatedEntity {

bool isShownMember(const PopulatedEntity& entity) {
    const PopulationManagers::PopulationManagerBase* owner = entity.PopulationManagerBase();
    if (!owner) return false;
    const auto& shown = owner->ShownPopulatedEntities();
    return std::any_of(shown.begin(), shown.end(), [&](const auto& r) { return r.get() == &entity; });
}

} // namespace Vantor::PopulatedEntity
