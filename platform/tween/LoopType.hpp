#pragma once
// How a tween that loops starts each new cycle.

#include "platform/core/Reflection.hpp"

#include <span>

namespace platform {

enum class LoopType {
    Restart,     ///< each cycle starts again from the start value
    Yoyo,        ///< cycles alternate forwards and backwards
    Incremental, ///< each cycle continues from where the last one ended, adding the same change again
};

std::span<const EnumEntry> enumEntries(LoopType);

} // namespace platform
