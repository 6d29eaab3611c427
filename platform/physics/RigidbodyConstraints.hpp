#pragma once
// Which world axes physics may not move a rigid body along or turn it about. The five sets the game
// switches blocks between have names of their own; scene files may use those names, a single flag
// name, or a list of flag names.

#include "platform/core/Reflection.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

enum RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
    return static_cast<RigidbodyConstraints>(~static_cast<std::uint32_t>(a) &
                                             static_cast<std::uint32_t>(FreezeAll));
}

/// Upright: only up-and-down and tipping about x.
inline constexpr RigidbodyConstraints ConstraintsUpright =
    FreezePositionX | FreezePositionZ | FreezeRotationY | FreezeRotationZ;
/// Sliding: as upright, and free to slide along z.
inline constexpr RigidbodyConstraints ConstraintsSliding =
    FreezePositionX | FreezeRotationY | FreezeRotationZ;
/// Vertical-only: up and down, no turning at all.
inline constexpr RigidbodyConstraints ConstraintsVerticalOnly =
    FreezePositionX | FreezePositionZ | FreezeRotation;
inline constexpr RigidbodyConstraints ConstraintsAllFrozen = FreezeAll;
inline constexpr RigidbodyConstraints ConstraintsFree = None;

/// The value of a set or flag name ("Upright", "vertical-only", "FreezePositionX", ...); case, spaces,
/// dashes and underscores do not matter.
std::optional<RigidbodyConstraints> constraintsFromName(std::string_view name);
/// The set's name when the value is one of the named sets or flags, else empty.
std::string_view constraintsName(RigidbodyConstraints c);

template <>
struct FieldTraits<RigidbodyConstraints> : PlainFieldTraits<RigidbodyConstraints> {
    static std::string typeName() { return "constraints"; }
    /// A name, a list of names (combined), or the flag bits as an integer.
    static void read(const Json& j, RigidbodyConstraints& v, LoadContext& ctx);
    static Json write(const RigidbodyConstraints& v, WriteContext& ctx);
};

} // namespace platform
