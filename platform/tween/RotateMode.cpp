/*
 * Backs reflection with a static name-and-value table, so the returned span stays valid for good;
 * the RotateMode argument just selects the overload.
 */
#include "platform/tween/RotateMode.hpp"

namespace platform {

std::span<const EnumEntry> enumEntries(RotateMode) {
    static const EnumEntry table[] = {
        {"Fast", static_cast<int>(RotateMode::Fast)},
        {"FastBeyond360", static_cast<int>(RotateMode::FastBeyond360)},
        {"LocalAxisAdd", static_cast<int>(RotateMode::LocalAxisAdd)},
        {"WorldAxisAdd", static_cast<int>(RotateMode::WorldAxisAdd)},
    };
    return table;
}

} // namespace platform
