#pragma once
// A shared asset that clips the runner's sideways motion at the edges of the track.

#include "platform/core/Asset.hpp"
#include "platform/core/Math.hpp"

namespace platform {
class GameObject;
}

namespace Vantor::Locomotion {

class MovementConstrainerBase : public platform::DataAsset {
public:
    virtual void Initialize(platform::GameObject& runnerGameObject) { (void)runnerGameObject; }
    virtual void OnDestroying() {}
    /// The motion of one update, clipped against the runner's position before it is applied.
    virtual platform::Vec3 GetConstrainedMotion(platform::Vec3 motionVector, platform::Vec3 position) = 0;
};

} // namespace Vantor::Locomotion
