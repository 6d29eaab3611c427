#include "kit/Kit.hpp"

namespace Vantor {

void registerBattleTypes(platform::Engine&) {}

} // namespace Vantor
