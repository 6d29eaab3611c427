#pragma once
// Keyboard keys by their place on the keyboard (a US layout's names), so a test key means the same
// physical key whatever layout the player uses. AlphaN are the digits of the top row.

#include "platform/core/Reflection.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace platform {

// clang-format off
enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Tab, Backspace,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count ///< not a key: the number of keys
};
// clang-format on

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

/// Every key with its name ("E", "Alpha1", "Space"), as scripts and scene fields spell them.
std::span<const EnumEntry> enumEntries(Key);
std::string_view keyName(Key k);
std::optional<Key> keyFromName(std::string_view name);

} // namespace platform
