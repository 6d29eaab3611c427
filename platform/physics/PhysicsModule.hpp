#pragma once
// Installs the physics world (Bullet) into an engine and registers its component types.
namespace platform {
class Engine;
void installPhysics(Engine& engine);
} // namespace platform
