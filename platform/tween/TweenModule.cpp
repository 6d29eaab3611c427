#include "platform/tween/TweenModule.hpp"
namespace platform {
void installTweens(Engine&) {}
} // namespace platform
