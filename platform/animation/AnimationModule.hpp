#pragma once
// Installs animation (controllers, clips, legacy player) and registers its component types.
namespace platform {
class Engine;
void installAnimation(Engine& engine);
} // namespace platform
