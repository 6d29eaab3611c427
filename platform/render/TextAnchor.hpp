#pragma once
// Which point of a block of text sits on the spot it is placed at: a 3D text's position, or a
// label's rectangle (UpperRight hangs the text from the rectangle's top right corner). Rows run top
// to bottom, columns left to right, so the value's index is 3 * row + column.

#include "platform/core/Reflection.hpp"

#include <span>

namespace platform {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
inline std::span<const EnumEntry> enumEntries(TextAnchor) {
    static constexpr EnumEntry kEntries[] = {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                                             {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                             {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
    return kEntries;
}

} // namespace platform
