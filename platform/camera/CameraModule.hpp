#pragma once
// Installs the virtual-camera brain and registers the virtual-camera component.
namespace platform {
class Engine;
void installCameras(Engine& engine);
} // namespace platform
