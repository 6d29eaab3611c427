#include "platform/render/RenderModule.hpp"
namespace platform {
void installRender(Engine&, RenderBackend) {}
} // namespace platform
