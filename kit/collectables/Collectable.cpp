/*
 * Turns one trigger contact into one collection. The touching object leads to a population
 * manager, each effect in the list is applied to it, and then Collected is raised. The object
 * outlives its own collection by kRemovalDelay, with its visuals hidden, which leaves time for the
 * particles to play.
 */
#include "kit/collectables/Collectable.hpp"

#include "kit/collectables/CollectableEffectBase.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "kit/population/PopulationManagerBase.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/render/ParticleSystem.hpp"
#include "platform/tween/Tweens.hpp"

namespace Vantor {

using PopulationManagers::PopulationManagerBase;

void Collectable::reflect(platform::TypeBuilder<Collectable>& t) {
    t.field("_collectableEffects", &Collectable::_collectableEffects)
        .field("_visuals", &Collectable::_visuals)
        .field("_particleFeedbackEnabled", &Collectable::_particleFeedbackEnabled)
        .field("_collectingParticleFeedback", &Collectable::_collectingParticleFeedback)
        .field("IsCollected", &Collectable::IsCollected)
        .op("SetupCollectable", &Collectable::SetupCollectable);
}

// Rebuilds the list from scratch, dropping entries set by hand, whereas awake fills it only when
// empty. It also logs an error if no collider here is a trigger, since onTriggerEnter depends on
// one.
void Collectable::SetupCollectable() {
    _collectableEffects.clear();
    for (CollectableEffects::CollectableEffectBase* e :
         gameObject().getComponents<CollectableEffects::CollectableEffectBase>())
        _collectableEffects.emplace_back(e);
    bool hasTrigger = false;
    for (platform::Collider* c : gameObject().getComponents<platform::Collider>())
        hasTrigger |= c->isTrigger;
    if (!hasTrigger) platform::log::error("You need to have at least one collider with isTrigger enabled!");
}

void Collectable::awake() {
    // Scene files have no editor to fill the list when the component is added, so an empty list
    // takes the effects on this object, as that set-up would have.
    if (_collectableEffects.empty())
        for (CollectableEffects::CollectableEffectBase* e :
             gameObject().getComponents<CollectableEffects::CollectableEffectBase>())
            _collectableEffects.emplace_back(e);
}

void Collectable::onTriggerEnter(platform::Collider& other) {
    if (IsCollected) return;
    PopulationManagerBase* manager = other.gameObject().getComponent<PopulationManagerBase>();
    // A crowd member that touches the object stands in for its crowd, so the effects go to the
    // manager it belongs to.
    if (!manager)
        if (auto* entity = other.gameObject().getComponent<PopulatedEntity::PopulatedEntity>())
            manager = entity->PopulationManagerBase();
    // Contact with anything else leaves the object uncollected and ready for the next one.
    if (!manager) return;
    ApplyCollectEffects(*manager);
    // Set after the effects and before the event: effects still see false, listeners see true.
    IsCollected = true;
    Collected.raise(this);
}

void Collectable::ApplyCollectEffects(PopulationManagerBase& populationManager) {
    for (const auto& effect : _collectableEffects)
        if (CollectableEffects::CollectableEffectBase* e = effect.get()) e->ApplyEffect(populationManager);
    if (_particleFeedbackEnabled)
        if (platform::ParticleSystem* p = _collectingParticleFeedback.get()) p->play();
    if (platform::GameObject* v = _visuals.get()) v->setActive(false);
    // A delayed call rather than a routine: a choice group hides the collected object at once, and
    // a hidden object's routines stop.
    platform::Ref<platform::GameObject> self = &gameObject();
    // Captures a Ref and checks it when the delay ends, because the object may have been destroyed
    // by then.
    platform::tw::delayedCall(kRemovalDelay, [self] {
        if (platform::GameObject* o = self.get()) o->engine().destroy(*o);
    }).setLink(gameObject());
}

} // namespace Vantor
