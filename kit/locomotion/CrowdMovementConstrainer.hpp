#pragma once
// Keeps a whole crowd on the track: the limit shrinks by the half-width of the box around the
// shown members, recomputed 0.3 s after the last population change (a burst recomputes once).
// The asset keeps the state of one runner, so every runner needs an asset of its own.

#include "kit/locomotion/MovementConstrainerBase.hpp"
#include "platform/core/Connection.hpp"
#include "platform/core/Handle.hpp"
#include "platform/tween/TweenHandle.hpp"

namespace Vantor::PopulationManagers {
class CrowdManager;
}

namespace Vantor::Locomotion {

class CrowdMovementConstrainer : public MovementConstrainerBase {
public:
    static constexpr float kRecalculationDelay = 0.3f;

    float _xLimit = 0;
    platform::Ref<PopulationManagers::CrowdManager> _crowdManager;
    platform::TweenHandle _delayedCall;
    platform::Bounds _movableBounds;

    static void reflect(platform::TypeBuilder<CrowdMovementConstrainer>& t);

    void Initialize(platform::GameObject& runnerGameObject) override;
    void OnDestroying() override;
    platform::Vec3 GetConstrainedMotion(platform::Vec3 motionVector, platform::Vec3 position) override;

    void onDisable() override;

private:
    platform::Connection _populationChanged;
    void CrowdManager_PopulationChanged(int amount);
    void CalculateBoundaries();
};

} // namespace Vantor::Locomotion
