#pragma once
// A gate, pick-up or thrown item. The first collider to enter it that belongs to a population (the
// runner carrying the manager, or a shown member) collects it: its effects are applied in order to
// that population, the visuals hide, Collected is raised and the object is removed 5 s later.
// Further contacts, in the same physics step or later, are ignored.

#include "platform/core/Component.hpp"
#include "platform/core/Event.hpp"
#include "platform/physics/PhysicsListeners.hpp"

#include <vector>

namespace platform {
class ParticleSystem;
}

namespace Vantor::CollectableEffects {
class CollectableEffectBase;
}

namespace Vantor::PopulationManagers {
class PopulationManagerBase;
}

namespace Vantor {

class Collectable : public platform::Component, public platform::TriggerListener {
public:
    std::vector<platform::Ref<CollectableEffects::CollectableEffectBase>> _collectableEffects;
    platform::Ref<platform::GameObject> _visuals;
    bool _particleFeedbackEnabled = false;
    platform::Ref<platform::ParticleSystem> _collectingParticleFeedback;
    bool IsCollected = false;
    /// Raised after the effects, with this collectable.
    platform::Event<Collectable*> Collected;

    static constexpr float kRemovalDelay = 5;

    // A copy waiting in a pool is listened to only when shown in play (its sound, a choice of
    // gates): the room for that is made with the copy.
    Collectable() { Collected.reserve(2); }

    static void reflect(platform::TypeBuilder<Collectable>& t);

    /// Fills `_collectableEffects` with every effect on this object and logs an error when none of
    /// its colliders is a trigger (the set-up a designer runs once).
    void SetupCollectable();

    void awake() override;
    void onTriggerEnter(platform::Collider& other) override;

private:
    void ApplyCollectEffects(PopulationManagers::PopulationManagerBase& populationManager);
};

} // namespace Vantor
