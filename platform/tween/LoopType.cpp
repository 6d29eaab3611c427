/*
 * Backs reflection with a static name-and-value table, so the returned span stays valid; the
 * LoopType argument just selects the overload.
 */
#include "platform/tween/LoopType.hpp"

namespace platform {

std::span<const EnumEntry> enumEntries(LoopType) {
    static const EnumEntry table[] = {
        {"Restart", static_cast<int>(LoopType::Restart)},
        {"Yoyo", static_cast<int>(LoopType::Yoyo)},
        {"Incremental", static_cast<int>(LoopType::Incremental)},
    };
    return table;
}

} // namespace platform
