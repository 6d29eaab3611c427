#include "kit/Kit.hpp"

namespace Vantor {

void registerTweeningTypes(platform::Engine&) {}

} // namespace Vantor
