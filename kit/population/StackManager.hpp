#pragma once
// The population manager of a runner that carries a stack of collected items: a chain in front of
// the runner. Item 0 sits `_distanceBetweenCollectables` ahead of the manager's node; every further
// item trails the one before it with a spring-like lag (one smoothing state shared by the whole
// chain, so it sways as one loosely coupled spring) and turns towards its rotation. A hit knocks off
// the item and every item after it; the followers may be thrown forward as new collectables.

#include "kit/population/PopulationManagerBase.hpp"
#include "platform/core/Math.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace platform {
class ParticleSystem;
}

namespace Vantor::PopulationManagers {

class StackManager : public PopulationManagerBase {
public:
    bool _shouldThrowLostCollectable = false;
    /// A template carrying a CollectablePopulationEffect.
    platform::TemplateRef _collectableEntityPrefab;
    float _distanceBetweenCollectables = 1;
    /// 0 loosest follow, 1 tightest; above 1 acts as 1, below 0 as 0.
    float _movementSmoothingSpeed = 0.5f;
    /// Degrees per second a follower turns towards the item before it.
    float _rotationSpeed = 45;
    /// Where item 0 looks, as a fraction of the spacing ahead of the manager (0: at the manager).
    float _firstPickableRotationDecreaser = 0;
    bool _shouldPlayParticleOnCollecting = false;
    bool _shouldPlayParticleOnLosing = false;
    platform::Ref<platform::ParticleSystem> _collectablePickingParticleSystem;
    platform::Ref<platform::ParticleSystem> _collectableLosingParticleSystem;
    /// Manager position at the end of the last chain update; only whether it is set matters.
    std::optional<platform::Vec3> _lastRelativeXPosition;
    platform::Vec3 _currentVelocity{0};

    static void reflect(platform::TypeBuilder<StackManager>& t);

    /// Builds the pool and, when lost items are thrown, one switched-off copy of the collectable
    /// template for each item the stack can hold.
    void Initialize() override;
    /// Hides the entity and every item after it (front to back), throwing the followers when set.
    void Depopulate(PopulatedEntity::PopulatedEntity& populatedEntity) override;

    void update() override;

protected:
    void Populate() override;
    void Depopulate() override;

private:
    void ThrowCollectable(const platform::Vec3& position);
    void MoveAndRotateStackItems();

    /// Copies of `_collectableEntityPrefab` made at initialisation that no hook has reached yet: a
    /// throw shows one, which then wakes exactly as a copy made at that moment, so losing items in
    /// play spawns nothing until they run out. Each is used once.
    std::vector<platform::Ref<platform::GameObject>> _waitingCollectables;
    std::size_t _nextWaitingCollectable = 0;
};

} // namespace Vantor::PopulationManagers
