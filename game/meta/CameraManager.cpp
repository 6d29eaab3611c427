/*
 * Switches the view between virtual cameras by priority and animates the build camera's height. At
 * start the start camera is made live, and later calls to switchCamera move that role to another
 * camera. The up and down steps compute a target from the build camera's present position and hand
 * it to a routine that advances once per frame. FollowObject is independent of all this and works
 * in the physics step.
 */
#include "game/meta/CameraManager.hpp"

#include "platform/camera/VirtualCamera.hpp"
#include "platform/core/Engine.hpp"

#include <algorithm>

platform::Ref<CameraManager> CameraManager::instance;

void CameraManager::reflect(platform::TypeBuilder<CameraManager>& t) {
    t.requiredField("cameras", &CameraManager::cameras)
        .requiredField("buildingCamera", &CameraManager::buildingCamera)
        .requiredField("runnerCamera", &CameraManager::runnerCamera)
        .requiredField("endLevelCamera", &CameraManager::endLevelCamera)
        .field("cameraGoUpValue", &CameraManager::cameraGoUpValue)
        .field("moveTIme", &CameraManager::moveTIme)
        .requiredField("startCamera", &CameraManager::startCamera)
        .field("currentCamera", &CameraManager::currentCamera)
        .op("cameraGoUpOneUnit", &CameraManager::cameraGoUpOneUnit)
        .op("cameraGoDownOneUnit", &CameraManager::cameraGoDownOneUnit);
}

void CameraManager::awake() {
    platform::claimSceneSingleton(instance, this);
}

void CameraManager::start() {
    currentCamera = startCamera;
    for (const auto& cam : cameras)
        if (platform::VirtualCamera* c = cam.get())
            c->priority = c == startCamera.get() ? kLivePriority : kIdlePriority;
}

// The new camera is raised before the others are lowered, so a live one exists throughout the
// switch. Passing null leaves each listed camera at idle priority.
void CameraManager::switchCamera(platform::VirtualCamera* newCam) {
    currentCamera = newCam;
    if (newCam) newCam->priority = kLivePriority;
    for (const auto& cam : cameras)
        if (platform::VirtualCamera* c = cam.get(); c && c != newCam) c->priority = kIdlePriority;
}

void CameraManager::cameraGoUpOneUnit() {
    if (platform::VirtualCamera* cam = buildingCamera.get())
        MoveCameraToPosition(cam->transform().position() + platform::Vec3(0, cameraGoUpValue, 0), moveTIme);
}

void CameraManager::cameraGoDownOneUnit() {
    if (platform::VirtualCamera* cam = buildingCamera.get())
        MoveCameraToPosition(cam->transform().position() - platform::Vec3(0, cameraGoUpValue, 0), moveTIme);
}

void CameraManager::MoveCameraToPosition(const platform::Vec3& targetPosition, float duration) {
    startRoutine(moveRoutine(targetPosition, duration));
}

// The target is taken by value because the routine runs on after the caller's reference may have
// ended. With y going from 5 to 7 in 1 second, the camera is at 5.5 once 0.25 seconds have
// elapsed.
platform::Routine CameraManager::moveRoutine(platform::Vec3 targetPosition, float duration) {
    platform::VirtualCamera* cam = buildingCamera.get();
    if (!cam) co_return;
    const platform::Vec3 from = cam->transform().position();
    float elapsed = 0;
    while (elapsed < duration) {
        // Looked up again after each wait, since the camera may have been destroyed between
        // frames.
        cam = buildingCamera.get();
        if (!cam) co_return;
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        cam->transform().setPosition(from + (targetPosition - from) * t);
        elapsed += engine().time().deltaTime;
        co_await platform::nextFrame();
    }
    // The last step inside the loop falls short of the target, so the exact position is set here.
    // A duration of 0 skips the loop, and with it the division, and jumps straight to the target.
    if ((cam = buildingCamera.get())) cam->transform().setPosition(targetPosition);
}

void FollowObject::reflect(platform::TypeBuilder<FollowObject>& t) {
    t.requiredField("toFollow", &FollowObject::toFollow).field("offset", &FollowObject::offset);
}

// A gap of 8 units becomes 4, then 2, then 1, so the follower eases in and the speed depends on
// the physics step rate.
void FollowObject::fixedUpdate() {
    platform::GameObject* target = toFollow.get();
    if (!target) return;
    const platform::Vec3 here = transform().position();
    transform().setPosition(here + (target->transform().position() + offset - here) * 0.5f);
}
