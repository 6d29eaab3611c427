#include "platform/camera/CameraModule.hpp"
namespace platform {
void installCameras(Engine&) {}
} // namespace platform
