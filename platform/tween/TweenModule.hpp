#pragma once
// Installs the tweening layer into an engine.
namespace platform {
class Engine;
void installTweens(Engine& engine);
} // namespace platform
