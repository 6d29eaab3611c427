#pragma once
// A crowd member's gun: fires one pooled projectile from the active shooter's spawn point, and
// moves to the shooter of the new model when the member changes its visual level.

#include "kit/modifiers/ITransformator.hpp"
#include "platform/core/Component.hpp"

namespace platform {
class ParticleSystem;
}

namespace Vantor {
class ProjectileShooter;
}

namespace Vantor::Modifiables {

class ProjectileShooterModifiable : public platform::Component {
public:
    platform::Ref<ProjectileShooter> _defaultShooter;
    bool _useParticle = false;
    platform::Ref<platform::ParticleSystem> _shootingParticle;
    platform::Ref<Interfaces::ITransformator> _transformator;
    platform::Ref<ProjectileShooter> _activeProjectileShooter;

    static void reflect(platform::TypeBuilder<ProjectileShooterModifiable>& t);

    void Initialize();
    void Shoot();

private:
    void Transformator_Transformed(platform::GameObject* obj);
};

} // namespace Vantor::Modifiables
