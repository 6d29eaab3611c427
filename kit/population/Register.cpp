#include "kit/Kit.hpp"

namespace Vantor {

void registerPopulationTypes(platform::Engine&) {}

} // namespace Vantor
