/*
 * Fires one projectile per Shoot from whichever shooter is active. Initialize picks the default
 * shooter and connects to Transformed, and from then on each event replaces the active shooter
 * with the one on the new object. Shoot ends quietly when there is no shooter or no projectile to
 * be had.
 */
#include "kit/modifiers/ProjectileShooterModifiable.hpp"

#include "kit/modifiers/Projectile.hpp"
#include "kit/modifiers/ProjectileShooter.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/render/ParticleSystem.hpp"

namespace Vantor::Modifiables {

void ProjectileShooterModifiable::reflect(platform::TypeBuilder<ProjectileShooterModifiable>& t) {
    t.field("_defaultShooter", &ProjectileShooterModifiable::_defaultShooter)
        .field("_useParticle", &ProjectileShooterModifiable::_useParticle)
        .field("_shootingParticle", &ProjectileShooterModifiable::_shootingParticle)
        .field("_transformator", &ProjectileShooterModifiable::_transformator)
        .field("_activeProjectileShooter", &ProjectileShooterModifiable::_activeProjectileShooter)
        .op("Shoot", &ProjectileShooterModifiable::Shoot);
}

void ProjectileShooterModifiable::Initialize() {
    _activeProjectileShooter = _defaultShooter;
    _transformator = gameObject().getComponent<Interfaces::ITransformator>();
    if (Interfaces::ITransformator* transformator = _transformator.get())
        keepConnected(transformator->Transformed().connect(
            this, &ProjectileShooterModifiable::Transformator_Transformed));
}

void ProjectileShooterModifiable::Shoot() {
    ProjectileShooter* shooter = _activeProjectileShooter.get();
    if (!shooter) return;
    Projectile* projectile = shooter->Get();
    if (!projectile) return;
    platform::GameObject* spawnPoint = shooter->ProjectileSpawnPoint.get();
    platform::Transform& placed = projectile->transform();
    // Has to come before Fire, which takes the velocity from the projectile's forward direction.
    // The rotation is this member's, not the spawn point's, so a shot goes where the member faces;
    // without a spawn point the shooter's own position serves.
    placed.setPositionAndRotation(spawnPoint ? spawnPoint->transform().position()
                                             : shooter->transform().position(),
                                  transform().rotation());
    projectile->Fire();
    if (_useParticle)
        if (platform::ParticleSystem* particle = _shootingParticle.get()) particle->play();
}

void ProjectileShooterModifiable::Transformator_Transformed(platform::GameObject* obj) {
    // A new model without a shooter clears the reference, and Shoot does nothing until a later
    // level brings one; the default is not restored.
    _activeProjectileShooter = obj ? obj->getComponent<ProjectileShooter>() : nullptr;
}

} // namespace Vantor::Modifiables
