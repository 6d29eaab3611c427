/*
 * Enters the module's types in the engine's registry, each under a string name. Classes derived
 * from DataAsset go in through dataAsset and those derived from Component through component.
 * Scenes refer to types by these strings, so a changed string breaks the scenes that use it, while
 * a renamed class needs only its template argument changed here.
 */
#include "kit/Kit.hpp"
#include "kit/modifiers/AnimationModifiable.hpp"
#include "kit/modifiers/AnimationModifier.hpp"
#include "kit/modifiers/AnimatorModifiable.hpp"
#include "kit/modifiers/AnimatorModifier.hpp"
#include "kit/modifiers/IntThreshold.hpp"
#include "kit/modifiers/IntervalTriggerModifiable.hpp"
#include "kit/modifiers/IntervalTriggerModifier.hpp"
#include "kit/modifiers/Projectile.hpp"
#include "kit/modifiers/ProjectilePool.hpp"
#include "kit/modifiers/ProjectileShooter.hpp"
#include "kit/modifiers/ProjectileShooterModifiable.hpp"
#include "kit/modifiers/ProjectileShooterModifier.hpp"
#include "kit/modifiers/TransformationModifiable.hpp"
#include "kit/modifiers/TransformationModifier.hpp"
#include "kit/modifiers/pool/ProjectilePool.hpp"
#include "platform/core/Engine.hpp"

namespace Vantor {

void registerModifierTypes(platform::Engine& engine) {
    platform::Registry& r = engine.registry();
    r.dataAsset<DataAssets::IntThreshold>("IntThreshold");
    r.dataAsset<DataAssets::ProjectilePool>("ProjectilePool");
    // The queue pool shares its short name with the free-list pool above, so scenes name it in full.
    r.dataAsset<Pool::ProjectilePool>("Vantor.Pool.ProjectilePool");

    // The member side: components that sit on the pool's entities, as AnimatorModifiable does,
    // where a modifier looks them up with getComponent.
    r.component<Modifiables::AnimationModifiable>("AnimationModifiable");
    r.component<Modifiables::AnimatorModifiable>("AnimatorModifiable");
    r.component<Modifiables::IntervalTriggerModifiable>("IntervalTriggerModifiable");
    r.component<Modifiables::ProjectileShooterModifiable>("ProjectileShooterModifiable");
    r.component<Modifiables::TransformationModifiable>("TransformationModifiable");

    // The runner side. GenericModifier itself has no entry, being a template; only concrete
    // classes that settle its receiver type can be registered.
    r.component<GenericModifiers::AnimationModifier>("AnimationModifier");
    r.component<GenericModifiers::AnimatorModifier>("AnimatorModifier");
    r.component<GenericModifiers::IntervalTriggerModifier>("IntervalTriggerModifier");
    r.component<GenericModifiers::ProjectileShooterModifier>("ProjectileShooterModifier");
    r.component<GenericModifiers::TransformationModifier>("TransformationModifier");

    // Neither of these is a modifier's receiver: a Projectile is reached through its pool, and a
    // ProjectileShooter through the ProjectileShooterModifiable of its member.
    r.component<Projectile>("Projectile");
    r.component<ProjectileShooter>("ProjectileShooter");
}

} // namespace Vantor
