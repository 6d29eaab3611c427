#pragma once
// Installs the canvas, its event system and the UI component types.
namespace platform {
class Engine;
void installUi(Engine& engine);
} // namespace platform
