#pragma once
// Drives the main camera (the active object tagged "MainCamera") from the virtual cameras: every
// frame, after the late frame steps, each enabled virtual camera follows its targets, the live one
// is chosen (highest priority; among equals the one raised or switched on last), and the main
// camera's transform takes its pose. When the live camera changes the main camera blends from the
// old camera's pose to the new one's (the old one keeps moving during the blend; a switch during a
// blend starts from the pose reached so far). The blend is the first that applies of: a pair blend
// of the main camera's CameraBlendSettings, a pair blend of the brain, the settings' default, the
// brain's default. The first live camera of a scene cuts in. The blended field of view is offered
// as a value for the render camera to read.

#include "platform/camera/CameraBlend.hpp"
#include "platform/camera/VirtualCamera.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Subsystem.hpp"

#include <cstdint>
#include <vector>

namespace platform {

class CameraBrain : public Subsystem {
public:
    void resolveCameras(Engine& engine) override;
    void sceneUnloading(Engine& engine) override;

    VirtualCamera* liveCamera() const { return live_.get(); }
    bool isBlending() const { return blending_; }
    /// 0..1 share of the blend covered (1 when not blending).
    float blendWeight() const { return blending_ ? blendWeight_ : 1.0f; }
    float currentFieldOfView() const { return fov_; }
    Vec3 currentPosition() const { return position_; }
    Quat currentRotation() const { return rotation_; }
    GameObject* mainCamera() const { return main_.get(); }

    void setDefaultBlend(const CameraBlendDefinition& blend) { defaultBlend_ = blend; }
    const CameraBlendDefinition& defaultBlend() const { return defaultBlend_; }
    /// A blend for one pair of camera object names ("*" matches any); later calls win over earlier.
    void setCustomBlend(std::string from, std::string to, const CameraBlendDefinition& blend);
    /// Blend on real time instead of game time (so a paused game still blends).
    void setIgnoreTimeScale(bool ignore) { ignoreTimeScale_ = ignore; }

    void add(VirtualCamera& camera);
    void remove(VirtualCamera& camera);
    std::size_t cameraCount() const { return cameras_.size(); }

private:
    struct Pose {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        float fov = 60;
    };
    static Pose poseOf(const VirtualCamera& c);
    VirtualCamera* choose();
    CameraBlendDefinition blendFor(const VirtualCamera* from, const VirtualCamera& to) const;
    GameObject* findMainCamera(Engine& engine);

    std::vector<VirtualCamera*> cameras_;
    std::vector<CameraPairBlend> customBlends_;
    CameraBlendDefinition defaultBlend_;
    std::uint64_t stamp_ = 0;
    bool ignoreTimeScale_ = false;

    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_;
    Ref<GameObject> main_;
    Pose fromPose_;
    bool blending_ = false;
    bool hasPose_ = false;
    float blendElapsed_ = 0;
    float blendWeight_ = 1;
    CameraBlendDefinition activeBlend_;
    Vec3 position_{0};
    Quat rotation_{1, 0, 0, 0};
    float fov_ = 60;
};

} // namespace platform
