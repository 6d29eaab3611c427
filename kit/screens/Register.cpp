#include "kit/Kit.hpp"

namespace Vantor {

void registerScreenTypes(platform::Engine&) {}

} // namespace Vantor
