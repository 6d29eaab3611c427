#pragma once
// What a device back-end reports, in arrival order, before the input state of a frame is built.
// Positions are screen pixels, origin bottom-left.

#include "platform/core/Math.hpp"

namespace platform {

struct RawInputEvent {
    enum class Kind {
        MouseDown,
        MouseUp,
        MouseMove,
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel,
        KeyDown,
        KeyUp
    };
    Kind kind = Kind::MouseMove;
    int id = 0; ///< mouse button (0 left, 1 right, 2 middle), finger id, or key (static_cast<int>(Key))
    Vec2 position{0};
};

} // namespace platform
