#pragma once
// Pointer notifications of the event system. Components implement the interfaces below; the event
// system finds them on the element under the pointer or, failing that, its nearest ancestor that
// has one, and calls every such component of that object, enabled or not.
// - down: when a pointer (a touch, or the mouse as finger 0) begins over the element;
// - up: when that pointer ends or is cancelled, to the object that took the down, wherever the
//   pointer is then;
// - click: on an up over the same click handler that was under the down.

#include "platform/core/Math.hpp"

namespace platform {

class GameObject;

struct PointerEvent {
    int pointerId = 0;                 ///< the finger id (the mouse is finger 0)
    Vec2 position{0};                  ///< screen pixels, origin bottom-left
    Vec2 pressPosition{0};             ///< where the pointer went down
    GameObject* target = nullptr;      ///< the topmost element under the pointer now, or null
    GameObject* pressTarget = nullptr; ///< the object that took the down
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(const PointerEvent& e) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(const PointerEvent& e) = 0;
};

class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(const PointerEvent& e) = 0;
};

} // namespace platform
