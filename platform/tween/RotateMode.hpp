#pragma once
// How a rotation tween reads its Euler angles.

#include "platform/core/Reflection.hpp"

#include <span>

namespace platform {

enum class RotateMode {
    Fast,          ///< to the orientation the angles describe, the shortest way round
    FastBeyond360, ///< through the angles as written: 0 to 720 about y turns twice
    LocalAxisAdd,  ///< adds the angles about the object's own axes (always relative)
    WorldAxisAdd,  ///< adds the angles about the world (parent) axes (always relative)
};

std::span<const EnumEntry> enumEntries(RotateMode);

} // namespace platform
