#include "kit/Kit.hpp"

namespace Vantor {

void registerModifierTypes(platform::Engine&) {}

} // namespace Vantor
