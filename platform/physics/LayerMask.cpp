/*
 * Converts a LayerMask to and from JSON. Reading takes an integer of layer bits or a list of layer
 * numbers, and builds the mask fully before assigning it, so input that is refused reports an
 * error and leaves the caller's mask as it was.
 */
#include "platform/physics/LayerMask.hpp"

#include <string>

namespace platform {

void FieldTraits<LayerMask>::read(const Json& j, LayerMask& v, LoadContext& ctx) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        const long long bits = j.get<long long>();
        // A mask of every layer is often written as -1.
        if (bits == -1) {
            v = LayerMask(kAllLayers);
            return;
        }
        if (bits < 0 || bits > static_cast<long long>(kAllLayers)) {
            ctx.error("layer mask out of range: " + std::to_string(bits));
            return;
        }
        v = LayerMask(static_cast<std::uint32_t>(bits));
        return;
    }
    if (j.is_array()) {
        std::uint32_t bits = 0;
        for (const Json& item : j) {
            int layer = -1;
            std::string why;
            if (!item.is_number_integer() || !jsonToInt(item, layer, why) || layer < 0 || layer > 31) {
                ctx.error("expected layer numbers 0 to 31 in a layer mask list");
                return;
            }
            bits |= 1u << layer;
        }
        v = LayerMask(bits);
        return;
    }
    ctx.error("expected a layer mask (an integer of layer bits or a list of layer numbers)");
}

// The result is a list even for a mask that was read from an integer: 264 has bits 3 and 8 set and
// becomes [3, 8], and an empty mask becomes [].
Json FieldTraits<LayerMask>::write(const LayerMask& v, WriteContext&) {
    Json list = Json::array();
    for (int i = 0; i < 32; ++i)
        if (v.contains(i)) list.push_back(i);
    return list;
}

} // namespace platform
