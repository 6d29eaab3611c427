#pragma once
// One finger on the screen in one frame. Positions are screen pixels, origin bottom-left.

#include "platform/core/Math.hpp"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0};
    Vec2 deltaPosition{0}; ///< movement since the previous frame (zero in the frame it began)
    TouchPhase phase = TouchPhase::Canceled;
};

} // namespace platform
