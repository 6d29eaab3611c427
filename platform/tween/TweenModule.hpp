#pragma once
// Installs the tweening layer (the TweenManager subsystem) into an engine.
namespace platform {
class Engine;
void installTweens(Engine& engine);
} // namespace platform
