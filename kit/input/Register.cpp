#include "kit/Kit.hpp"

namespace Vantor {

void registerInputTypes(platform::Engine&) {}

} // namespace Vantor
