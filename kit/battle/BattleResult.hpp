#pragma once
// How a battle ended, seen from the runner's side.

#include "platform/core/Reflection.hpp"

#include <span>

namespace Vantor {

enum class BattleResult { Won = 0, Lost = 1 };

inline std::span<const platform::EnumEntry> enumEntries(BattleResult) {
    static constexpr platform::EnumEntry kEntries[] = {{"Won", 0}, {"Lost", 1}};
    return kEntries;
}

} // namespace Vantor
