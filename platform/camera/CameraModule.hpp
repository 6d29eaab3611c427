#pragma once
// Installs the virtual-camera brain (CameraBrain) and registers "VirtualCamera" and
// "CameraBlendSettings".
namespace platform {
class Engine;
void installCameras(Engine& engine);
} // namespace platform
