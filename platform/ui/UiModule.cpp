#include "platform/ui/UiModule.hpp"
namespace platform {
void installUi(Engine&) {}
} // namespace platform
