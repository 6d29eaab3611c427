#pragma once
// A virtual camera: a pose the main camera can take. With a `follow` target the camera places its
// own object at the target's position plus `followOffset` (in world axes, or in the target's own
// axes with followSpace Target), closing the gap with per-axis `damping`; with a `lookAt` target it
// turns its object to face it. Without targets its pose is whatever its transform holds, so code
// may move it directly. The CameraBrain gives the main camera the pose of the live camera.
//
// Damping is the time, in seconds, in which about 99 % of a gap is closed (exponential approach,
// independent of the frame rate); 0 snaps. A camera switched on, or given a new target, snaps to
// its targets on its first update.

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"

#include <cstdint>
#include <span>

namespace platform {

class CameraBrain;

enum class FollowSpace { World, Target };
std::span<const EnumEntry> enumEntries(FollowSpace);

class VirtualCamera : public Component {
public:
    /// The live camera is the enabled one with the highest priority (ties: raised or enabled last).
    int priority = 10;
    Ref<GameObject> follow;
    Vec3 followOffset{0, 0, -10};
    FollowSpace followSpace = FollowSpace::World;
    Ref<GameObject> lookAt;
    Vec3 damping{1, 1, 1};
    float lookAtDamping = 0; ///< seconds, as damping
    float fieldOfView = 60;  ///< vertical, degrees

    static void reflect(TypeBuilder<VirtualCamera>& t);

    /// Is this the camera the main camera is showing (or blending to)?
    bool isLive() const;
    /// The next update ignores damping (after teleporting a target).
    void snapToTargets() { snap_ = true; }
    /// Follows and looks at the targets; the brain calls this every frame.
    void updatePose(float dt);

    void onEnable() override;
    void onDisable() override;

private:
    friend class CameraBrain;
    std::uint64_t activationStamp_ = 0;
    int seenPriority_ = 0;
    int brainIndex_ = -1;
    bool snap_ = true;
    Handle lastFollow_;
    Handle lastLookAt_;
};

} // namespace platform
