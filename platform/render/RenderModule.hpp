#pragma once
// Installs rendering: the OpenGL back-end for a window, or the null back-end that does all camera
// maths for the configured screen size and draws nothing. Registers the render component types.
namespace platform {
class Engine;
enum class RenderBackend { Null, OpenGL };
void installRender(Engine& engine, RenderBackend backend = RenderBackend::Null);
} // namespace platform
