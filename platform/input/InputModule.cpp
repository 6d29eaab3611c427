#include "platform/input/InputModule.hpp"
namespace platform {
void installInput(Engine&, const InputOptions&) {}
} // namespace platform
