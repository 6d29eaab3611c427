#pragma once
// A clock on the runner that makes every shown member fire one projectile per interval.

#include "kit/modifiers/GenericModifier.hpp"
#include "kit/modifiers/ITickable.hpp"
#include "kit/modifiers/ProjectileShooterModifiable.hpp"

namespace Vantor::GenericModifiers {

class ProjectileShooterModifier : public GenericModifier<Modifiables::ProjectileShooterModifiable>,
                                  public Interfaces::ITickable {
public:
    float _shootInterval = 0;
    float _timer = 0;

    static void reflect(platform::TypeBuilder<ProjectileShooterModifier>& t);

    void Initialize(PopulationManagers::PopulationManagerBase& populationManagerBase) override;
    void Tick() override;

private:
    void Shoot();
    /// Fills the pools of the members' guns for the most shots that can be in flight at once.
    void PrewarmPools();
};

} // namespace Vantor::GenericModifiers
