#include "platform/app/Platform.hpp"

#include "platform/animation/AnimationModule.hpp"
#include "platform/camera/CameraModule.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/tween/TweenModule.hpp"
#include "platform/ui/UiModule.hpp"

namespace platform {

void installPlatform(Engine& engine, const PlatformOptions& options) {
    // Input is read first; the UI fills its draw list before the renderer draws the frame.
    installInput(engine, options.input);
    installServices(engine, options.services);
    installPhysics(engine);
    installTweens(engine);
    installAnimation(engine);
    installCameras(engine);
    installAudio(engine, AudioOptions{options.headless});
    installUi(engine);
    installRender(engine, options.headless ? RenderBackend::Null : RenderBackend::OpenGL);
}

} // namespace platform
