#pragma once
// A set of object layers (bit n stands for layer n), as queries and scene fields take it.

#include "platform/core/Reflection.hpp"

#include <cstdint>

namespace platform {

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

struct LayerMask {
    std::uint32_t value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(std::uint32_t bits) : value(bits) {}
    constexpr operator std::uint32_t() const { return value; }
    constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    static constexpr LayerMask of(int layer) {
        return LayerMask(layer >= 0 && layer < 32 ? 1u << layer : 0u);
    }
};

template <>
struct FieldTraits<LayerMask> : PlainFieldTraits<LayerMask> {
    static std::string typeName() { return "layermask"; }
    /// The bits as an integer, or a list of layer numbers ([3, 8]).
    static void read(const Json& j, LayerMask& v, LoadContext& ctx);
    static Json write(const LayerMask& v, WriteContext&);
};

} // namespace platform
