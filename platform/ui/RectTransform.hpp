#pragma once
// The placement of a user-interface element inside its parent's rectangle: anchors (fractions of
// the parent's rectangle), a pivot (a fraction of the element's own rectangle), the pivot's offset
// from the anchor point (anchoredPosition) and the size beyond the anchors (sizeDelta), all in
// canvas units (pixels of the canvas's reference resolution).
//
// UI elements are game objects in the scene graph. Their Transform is the layout's output: a
// canvas puts its own object at the centre of the screen with a scale of pixels per canvas unit,
// and every element's local position is its pivot relative to its parent's pivot. So an element's
// world position is its pivot's pixel position on the screen, and code may assign a pointer
// position to it unchanged.
//
// Layout and direct writes coexist: layout writes the local position only when the result differs
// from what is there (rect fields, a parent's rectangle or the screen changed). A local position
// that differs from what layout last wrote is a direct write (code, tweens, re-parenting with the
// world placement kept); layout takes it over into anchoredPosition and keeps the element there.
// Layout runs when a setter is called, when a canvas is enabled, and twice a frame (before input
// is dispatched and before drawing). Scene files place UI elements through these fields; the
// object's own "position" is replaced by the layout when it wakes.

#include "platform/core/Component.hpp"
#include "platform/ui/UiRect.hpp"

namespace platform {

class UiNodeScan;

class RectTransform final : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    /// Reading takes over a direct write to the transform made since the last layout.
    Vec2 anchoredPosition();
    Vec2 sizeDelta() const { return sizeDelta_; }

    // Each setter lays this element and everything under it out at once.
    void setAnchorMin(Vec2 v);
    void setAnchorMax(Vec2 v);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 v);
    void setAnchoredPosition(Vec2 v);
    void setSizeDelta(Vec2 v);

    /// The element's size in canvas units, as of the last layout.
    Vec2 size() const { return size_; }
    /// The rectangle in the element's own space (canvas units), relative to the pivot.
    UiRect rect() const { return {-pivot_ * size_, (Vec2(1) - pivot_) * size_}; }
    /// The rectangle in screen pixels (the box around its corners if the element is rotated).
    UiRect screenRect() const;
    bool containsScreenPoint(Vec2 p) const { return screenRect().contains(p); }

    /// Lays this element and its subtree out now, against its parent's current rectangle.
    void layout();

    void awake() override;

    static void reflect(TypeBuilder<RectTransform>& t);

private:
    friend class UiSystem;
    friend class Canvas;
    friend void layoutChildren(Transform& parent, Vec2 parentMin, Vec2 parentSize, UiNodeScan& scan);
    /// Places this element in a parent rectangle given by its lower-left corner and size, in the
    /// parent's space; takes over a direct write first.
    void place(Vec2 parentMin, Vec2 parentSize);
    void absorbDirectWrite();
    void markReparented() { reparented_ = true; }

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{0};
    Vec2 sizeDelta_{100, 100};

    Vec2 size_{100, 100};
    Vec2 anchorReference_{0}; // the anchor point, in the parent's space, used by the last placement
    Vec3 written_{0};         // the local position the last placement wrote
    bool placed_ = false;
    bool reparented_ = false;
    bool driven_ = false; // a canvas root: its canvas sets everything
};

/// Lays out the children of `parent` (and their subtrees) inside the given rectangle.
void layoutChildren(Transform& parent, Vec2 parentMin, Vec2 parentSize, UiNodeScan& scan);

} // namespace platform
