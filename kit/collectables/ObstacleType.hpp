#pragma once
// What an obstacle does to a member that touches it.

#include "platform/core/Reflection.hpp"

#include <span>

namespace Vantor::PopulatedEntity {

enum class ObstacleType { Kill = 0, Abyss = 1 };

inline std::span<const platform::EnumEntry> enumEntries(ObstacleType) {
    static constexpr platform::EnumEntry kEntries[] = {{"Kill", 0}, {"Abyss", 1}};
    return kEntries;
}

} // namespace Vantor::PopulatedEntity
