#include "kit/modifiers/ProjectileShooterModifier.hpp"

#include "platform/core/Engine.hpp"

namespace Vantor::GenericModifiers {

void ProjectileShooterModifier::reflect(platform::TypeBuilder<ProjectileShooterModifier>& t) {
    reflectBase(t);
    t.field("_shootInterval", &ProjectileShooterModifier::_shootInterval)
        .field("_timer", &ProjectileShooterModifier::_timer);
}

void ProjectileShooterModifier::Initialize(PopulationManagers::PopulationManagerBase& populationManagerBase) {
    GenericModifier::Initialize(populationManagerBase);
    for (const auto& receiver : EffectReceivers)
        if (Modifiables::ProjectileShooterModifiable* r = receiver.get()) r->Initialize();
}

void ProjectileShooterModifier::Tick() {
    const float t = _timer + engine().time().deltaTime;
    _timer = t;
    if (t < _shootInterval) return;
    _timer = t - _shootInterval;
    Shoot();
}

void ProjectileShooterModifier::Shoot() {
    for (const auto& receiver : EffectReceivers)
        if (Modifiables::ProjectileShooterModifiable* r = receiver.get())
            if (r->gameObject().activeInHierarchy()) r->Shoot();
}

} // namespace Vantor::GenericModifiers
