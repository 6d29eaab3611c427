#include "kit/Kit.hpp"

namespace Vantor {

void registerLocomotionTypes(platform::Engine&) {}

} // namespace Vantor
