#pragma once
// Screen-space drawing handed from the UI to the renderer each frame: shapes, images and text in
// pixels, origin bottom-left, drawn in order (later on top) after the 3D scene.

#include "platform/core/Math.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <utility>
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

    /// Back to a default item with empty strings that keep their storage.
    void reset() {
        DrawItem2D fresh;
        fresh.image.swap(image);
        fresh.text.swap(text);
        fresh.font.swap(font);
        *this = std::move(fresh);
        image.clear();
        text.clear();
        font.clear();
    }
};

/// Items live in slots kept from frame to frame: an item written where last frame's stood reuses
/// its strings' storage, so a frame that draws what the last one drew allocates nothing.
class DrawList2D {
public:
    /// Empties the list; the slots stay for the next frame.
    void clear() { count_ = 0; }
    /// A default item at the end of the list, to be filled in.
    DrawItem2D& next() {
        if (count_ == slots_.size()) slots_.emplace_back();
        DrawItem2D& item = slots_[count_++];
        item.reset();
        return item;
    }
    void add(const DrawItem2D& item) {
        if (count_ == slots_.size()) slots_.emplace_back();
        slots_[count_++] = item;
    }
    std::span<const DrawItem2D> items() const { return {slots_.data(), count_}; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    std::vector<DrawItem2D> slots_;
    std::size_t count_ = 0;
};

/// Modules that draw on top of the scene (the UI) implement this on their subsystem; the renderer
/// asks each of them for its list after drawing the 3D scene.
class OverlaySource {
public:
    virtual ~OverlaySource() = default;
    virtual const DrawList2D& overlay() const = 0;
};

} // namespace platform
