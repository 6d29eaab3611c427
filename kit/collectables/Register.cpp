#include "kit/Kit.hpp"

namespace Vantor {

void registerCollectableTypes(platform::Engine&) {}

} // namespace Vantor
