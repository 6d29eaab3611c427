#pragma once
// Pointers meeting the user interface: what lies under a point, whether a pointer or a finger is
// over an element, and pointer down, up and click notifications (PointerEvents.hpp), dispatched
// right after the frame's input is read, before any component's frame step. Elements that take
// pointer hits are images and labels with raycastTarget set that are drawn (active, enabled) and
// not below a CanvasGroup with blocksRaycasts off.

#include "platform/core/Handle.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Subsystem.hpp"

#include <array>
#include <vector>

namespace platform {

class Engine;
class GameObject;
class Input;
class UiSystem;

class EventSystem : public Subsystem {
public:
    EventSystem(Engine& engine, UiSystem& ui);

    /// Every element under a screen point, topmost first.
    std::vector<GameObject*> raycastAll(Vec2 screenPos) const;
    void raycastAll(Vec2 screenPos, std::vector<GameObject*>& out) const;
    /// The primary pointer (the mouse position, which the first touch drives) is over an element.
    bool isPointerOverGameObject() const;
    /// That finger is on the screen this frame and over an element.
    bool isPointerOverGameObject(int fingerId) const;
    /// The object that took this pointer's down while it is held, or null.
    GameObject* pressTarget(int pointerId) const;

    void readInput(Engine& engine) override;

private:
    struct Press {
        int pointerId = -1;
        Ref<GameObject> pressObject;
        Ref<GameObject> clickObject;
        Vec2 pressPosition{0};
    };
    Input* input() const;
    GameObject* topmost(Vec2 p) const;
    Press* findPress(int pointerId);
    void release(Press& press, Vec2 position, bool canceled);

    Engine& engine_;
    UiSystem& ui_;
    mutable Input* input_ = nullptr;
    mutable std::vector<GameObject*> scratch_;
    std::array<Press, 12> presses_{};
};

} // namespace platform
