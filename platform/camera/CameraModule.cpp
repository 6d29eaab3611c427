/*
 * Readies an engine to load and run virtual cameras; an engine that already has the brain is left
 * as it is, so repeated calls do no harm.
 */
#include "platform/camera/CameraModule.hpp"

#include "platform/camera/CameraBlendSettings.hpp"
#include "platform/camera/CameraBrain.hpp"
#include "platform/camera/VirtualCamera.hpp"
#include "platform/core/Engine.hpp"

namespace platform {

void installCameras(Engine& engine) {
    if (engine.subsystem<CameraBrain>()) return;
    engine.registry().component<VirtualCamera>("VirtualCamera");
    engine.registry().component<CameraBlendSettings>("CameraBlendSettings");
    engine.addSubsystem<CameraBrain>();
}

} // namespace platform
