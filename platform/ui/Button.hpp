#pragma once
// A clickable element. It clicks when a pointer goes down and comes up over it (see
// PointerEvents.hpp), and only while it is interactable: its flag is set, the component is
// enabled, and no enabled CanvasGroup above it has interactable off. A click calls `onClick`,
// which scenes bind to operations by name:
//   "onClick": [{"target": "#panel", "component": "EndLevelManager", "call": "loadNextScene"}]
// The target graphic (by default the Image on the same object) is tinted with the normal,
// pressed or disabled colour.

#include "platform/core/Component.hpp"
#include "platform/core/SceneEvent.hpp"
#include "platform/ui/PointerEvents.hpp"

namespace platform {

class Graphic;

class Button : public Component,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler {
public:
    bool interactable = true;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Ref<Graphic> targetGraphic;
    SceneEvent onClick;

    bool isInteractable() const;
    /// A pointer that went down on this button is still down.
    bool isPressed() const { return pressedBy_ >= 0; }
    /// The colour the target graphic is tinted with now.
    Color currentTint() const;
    /// The same, when the groups above are already known to allow (or forbid) interaction.
    Color tintFor(bool groupsAllow) const;

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onPointerClick(const PointerEvent& e) override;

    void awake() override;
    void onDestroy() override;

    static void reflect(TypeBuilder<Button>& t);

private:
    int pressedBy_ = -1;
};

} // namespace platform
