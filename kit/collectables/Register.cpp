/*
 * Enters the component types of the collectables group in the engine's registry, each under a text
 * name. The names are plain strings without namespaces, so renaming or moving a class does not
 * change the name it is registered under.
 */
#include "kit/Kit.hpp"
#include "kit/collectables/Collectable.hpp"
#include "kit/collectables/CollectableChoice.hpp"
#include "kit/collectables/CollectablePopulationEffect.hpp"
#include "kit/collectables/JumpTrigger.hpp"
#include "kit/collectables/OrganizeTrigger.hpp"
#include "kit/collectables/PopulatedEntityKiller.hpp"
#include "kit/collectables/PopulatedEntityObstacle.hpp"
#include "kit/collectables/PopulationEffect.hpp"
#include "kit/collectables/TransformationEffect.hpp"
#include "kit/collectables/TransformationSingle.hpp"
#include "platform/core/Engine.hpp"

namespace Vantor {

void registerCollectableTypes(platform::Engine& engine) {
    auto& r = engine.registry();
    r.component<Collectable>("Collectable");
    r.component<CollectableChoice>("CollectableChoice");
    // This type is abstract, since ApplyEffect is pure virtual; the three effects that derive from
    // it follow.
    r.component<CollectableEffects::CollectableEffectBase>("CollectableEffectBase");
    r.component<CollectableEffects::CollectablePopulationEffect>("CollectablePopulationEffect");
    r.component<CollectableEffects::PopulationEffect>("PopulationEffect");
    r.component<CollectableEffects::TransformationEffect>("TransformationEffect");
    r.component<PopulatedEntity::PopulatedEntityObstacle>("PopulatedEntityObstacle");
    r.component<PopulatedEntity::PopulatedEntityKiller>("PopulatedEntityKiller");
    r.component<JumpTrigger>("JumpTrigger");
    r.component<OrganizeTrigger>("OrganizeTrigger");
    // This one is a trigger that acts on a single object itself, not an effect applied by a
    // Collectable.
    r.component<TransformationSingle>("TransformationSingle");
}

} // namespace Vantor
