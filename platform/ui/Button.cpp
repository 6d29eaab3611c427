/*
 * Turns pointer events into clicks and picks a tint for the button's state. A press records the
 * pointer's id, and the matching release clears it. Presses and clicks count only while the button
 * and the canvas groups above it allow input.
 */
#include "platform/ui/Button.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"

namespace platform {

void Button::reflect(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor)
        .field("targetGraphic", &Button::targetGraphic)
        .field("onClick", &Button::onClick);
}

bool Button::isInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the button's own object, and one enabled, non-interactable group at any
    // level blocks the button, whatever nearer groups say.
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (const auto& c : o->components()) // no getComponents: this runs every frame while drawing
            if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get()))
                if (!g->isRemovalPending() && g->enabled() && !g->interactable) return false;
    return true;
}

Color Button::currentTint() const {
    return tintFor(isInteractable());
}

Color Button::tintFor(bool groupsAllow) const {
    if (!groupsAllow || !interactable || !isActiveAndEnabled()) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

void Button::awake() {
    if (!targetGraphic) targetGraphic = getComponent<Image>();
}

void Button::onDestroy() {
    // The graphic may outlive the button, so its tint is reset.
    if (Graphic* g = targetGraphic.get()) g->setTint(Color::white());
}

void Button::onPointerDown(const PointerEvent& e) {
    if (isInteractable()) pressedBy_ = e.pointerId;
}

void Button::onPointerUp(const PointerEvent& e) {
    // Another pointer's release leaves the press standing.
    if (pressedBy_ == e.pointerId) pressedBy_ = -1;
}

void Button::onPointerClick(const PointerEvent&) {
    if (isInteractable()) onClick.invoke();
}

} // namespace platform
