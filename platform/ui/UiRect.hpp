#pragma once
// An axis-aligned rectangle of the user interface, by its corners.

#include "platform/core/Math.hpp"

namespace platform {

struct UiRect {
    Vec2 min{0};
    Vec2 max{0};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    /// Edges count as inside, so neighbouring elements share their border.
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

} // namespace platform
