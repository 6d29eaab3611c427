#include "platform/animation/AnimationModule.hpp"
namespace platform {
void installAnimation(Engine&) {}
} // namespace platform
