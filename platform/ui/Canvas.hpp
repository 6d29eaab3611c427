#pragma once
// The root of a screen-space user interface. Its object is put at the centre of the screen and
// scaled so that one canvas unit is `scaleFactor()` pixels: the screen measured against the
// reference resolution, by width, by height, or in between (matchWidthOrHeight 0 = width,
// 1 = height; a geometric blend). Canvases draw in ascending sort order, later ones on top; equal
// orders draw in the order they were enabled. A canvas below another canvas is an ordinary element
// of the outer one.

#include "platform/core/Component.hpp"

namespace platform {

class RectTransform;
class UiNodeScan;
struct Screen;

class Canvas : public Component {
public:
    int sortOrder = 0;
    Vec2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0;

    /// Pixels per canvas unit for a screen.
    float scaleFactor(const Screen& screen) const;
    float scaleFactor() const;
    /// Whether this canvas lies below another one (and so draws as part of it).
    bool nested() const;

    /// Places the canvas on the screen and lays out everything under it.
    void layout();
    void layout(UiNodeScan& scan);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    static void reflect(TypeBuilder<Canvas>& t);

private:
    friend class UiSystem;
    /// The part of a root canvas's layout that puts its element on the screen, before its children.
    void placeOnScreen(RectTransform& rt);
};

} // namespace platform
