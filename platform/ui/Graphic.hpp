#pragma once
// What images and text labels share: a colour, whether the element takes pointer hits, and how it
// turns into screen-space draw items. A graphic fills its object's RectTransform; without one it is
// neither drawn nor hit.

#include "platform/core/Component.hpp"
#include "platform/ui/UiRect.hpp"

namespace platform {

class DrawList2D;
class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::white();
    /// Whether pointers hit this element (the event system lists only elements that do).
    bool raycastTarget = true;

    /// A colour multiplied into `color` when drawn; a Button sets it from its state.
    Color tint() const { return tint_; }
    void setTint(Color c) { tint_ = c; }

    RectTransform* rectTransform() const;

    /// Adds this element's draw items: `pixels` is its screen rectangle, `scale` pixels per canvas
    /// unit at this element, `alpha` the opacity of the groups above it.
    virtual void emit(DrawList2D& out, const UiRect& pixels, float scale, float alpha) const = 0;

    template <class B>
    static void reflectBase(B& t) {
        t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
    }

protected:
    Color drawColor(float alpha) const;

private:
    Color tint_ = Color::white();
};

} // namespace platform
