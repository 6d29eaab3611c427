#pragma once
// Screen-space drawing handed from the UI to the renderer each frame: shapes, images and text in
// pixels, origin bottom-left, drawn in order (later on top) after the 3D scene.

#include "platform/core/Math.hpp"

#include <string>
#include <vector>

namespace platform {

struct DrawItem2D {
    enum class Kind { Rect, RoundedRect, Circle, Image, Text };
    Kind kind = Kind::Rect;
    Vec2 min{0};                  ///< bottom-left corner in pixels
    Vec2 max{0};                  ///< top-right corner in pixels
    Color color = Color::white(); ///< tint (alpha includes every opacity group above)
    float cornerRadius = 0;       ///< RoundedRect, in pixels
    std::string image;            ///< Image: PNG path under assets/
    Vec2 uvMin{0, 0};             ///< Image: part of the picture to show (a partly filled image)
    Vec2 uvMax{1, 1};
    // Text
    std::string text;
    std::string font;    ///< font path under assets/ ("fonts/...")
    float fontSize = 32; ///< pixel height
    enum class Align { Left, Center, Right } align = Align::Center;
    enum class VAlign { Top, Middle, Bottom } valign = VAlign::Middle;
};

class DrawList2D {
public:
    void clear() { items_.clear(); }
    void add(const DrawItem2D& item) { items_.push_back(item); }
    const std::vector<DrawItem2D>& items() const { return items_; }

private:
    std::vector<DrawItem2D> items_;
};

/// Modules that draw on top of the scene (the UI) implement this on their subsystem; the renderer
/// asks each of them for its list after drawing the 3D scene.
class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    virtual const DrawList2D& overlay() const = 0;
};

} // namespace platform
