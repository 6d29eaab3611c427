#include "platform/physics/PhysicsModule.hpp"
namespace platform {
void installPhysics(Engine&) {}
} // namespace platform
