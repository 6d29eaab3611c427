#pragma once
// Chooses which virtual camera drives the view (live: priority 20, every other one of `cameras`:
// 10), and raises or lowers the build camera one step at a time as the tower grows or shrinks.
// Steps are neither cancelled nor queued: one started during another runs alongside it and starts
// from wherever the camera is at that moment.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

#include <vector>

namespace platform {
class VirtualCamera;
}

class CameraManager : public platform::Component {
public:
    std::vector<platform::Ref<platform::VirtualCamera>> cameras;
    platform::Ref<platform::VirtualCamera> buildingCamera;
    platform::Ref<platform::VirtualCamera> runnerCamera;
    platform::Ref<platform::VirtualCamera> endLevelCamera;
    float cameraGoUpValue = 2;
    float moveTIme = 1;
    platform::Ref<platform::VirtualCamera> startCamera;
    platform::Ref<platform::VirtualCamera> currentCamera;

    static platform::Ref<CameraManager> instance;
    static constexpr int kLivePriority = 20;
    static constexpr int kIdlePriority = 10;

    static void reflect(platform::TypeBuilder<CameraManager>& t);

    void awake() override;
    void start() override;

    void switchCamera(platform::VirtualCamera* newCam);
    void cameraGoUpOneUnit();
    void cameraGoDownOneUnit();
    /// Linear, frame-stepped move of the build camera to a world position.
    void MoveCameraToPosition(const platform::Vec3& targetPosition, float duration);

private:
    platform::Routine moveRoutine(platform::Vec3 targetPosition, float duration);
};

/// Makes its object trail another one with a fixed world offset, halving the gap every physics step.
class FollowObject : public platform::Component {
public:
    platform::Ref<platform::GameObject> toFollow;
    platform::Vec3 offset{0, 0, 0};

    static void reflect(platform::TypeBuilder<FollowObject>& t);
    void fixedUpdate() override;
};
