#pragma once
// SDL scancodes (physical key positions) to our keys.

#include "platform/input/Key.hpp"

#include <optional>

namespace platform {

std::optional<Key> keyFromSdlScancode(int scancode);

} // namespace platform
