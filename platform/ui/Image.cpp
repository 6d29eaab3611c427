/*
 * Turns an image's settings into one draw item, or none when nothing would show. emit first cuts
 * the rectangle to the filled part, then picks the item's kind, with a sprite taking precedence
 * over the shape.
 */
#include "platform/ui/Image.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/DrawList2D.hpp"

#include <algorithm>
#include <array>
#include <filesystem>

namespace platform {

// The numbers in these three tables follow the enumerators' order in Image.hpp, so reordering an
// enum there means changing its table too.
std::span<const EnumEntry> enumEntries(ImageShape) {
    static constexpr std::array e{EnumEntry{"Rect", 0}, EnumEntry{"RoundedRect", 1}, EnumEntry{"Circle", 2}};
    return e;
}
std::span<const EnumEntry> enumEntries(FillMethod) {
    static constexpr std::array e{EnumEntry{"Horizontal", 0}, EnumEntry{"Vertical", 1}};
    return e;
}
std::span<const EnumEntry> enumEntries(FillOrigin) {
    static constexpr std::array e{EnumEntry{"Start", 0}, EnumEntry{"End", 1}};
    return e;
}

void Image::reflect(TypeBuilder<Image>& t) {
    reflectBase(t);
    t.field("sprite", &Image::sprite)
        .field("shape", &Image::shape)
        .field("cornerRadius", &Image::cornerRadius)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount);
}

void Image::awake() {
    if (sprite.empty()) return;
    const std::string file = engine().assets().resolve(sprite);
    // With the error code a failed file check does not throw. A missing picture only logs a
    // warning: the sprite name stays, and emit still asks for it.
    std::error_code ec;
    if (file.empty() || !std::filesystem::is_regular_file(file, ec))
        log::warning("Image on " + gameObject().path() + ": picture \"" + sprite +
                     "\" not found under assets/");
}

void Image::emit(DrawList2D& out, const UiRect& pixels, float scale, float alpha) const {
    const float f = std::min(fillAmount, 1.0f);
    // Written as a negation so that a NaN amount is rejected along with zero and negative ones.
    if (!(f > 0)) return;
    const Color c = drawColor(alpha);
    if (c.a <= 0) return;
    DrawItem2D& item = out.next();
    item.color = c;
    UiRect r = pixels;
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    if (f < 1) {
        // For a 200 pixel wide image at 0.25, Start keeps the left 50 pixels with u from 0 to
        // 0.25, and End the right 50 with u from 0.75 to 1.
        const float extent = r.size()[axis] * f;
        if (fillOrigin == FillOrigin::Start) {
            r.max[axis] = r.min[axis] + extent;
            item.uvMax[axis] = f;
        } else {
            r.min[axis] = r.max[axis] - extent;
            item.uvMin[axis] = 1 - f;
        }
    }
    item.min = r.min;
    item.max = r.max;
    if (!sprite.empty()) {
        item.kind = DrawItem2D::Kind::Image;
        item.image = sprite;
    } else if (shape == ImageShape::RoundedRect) {
        item.kind = DrawItem2D::Kind::RoundedRect;
        const Vec2 size = r.size();
        // The limit is half the shorter side after the fill cut: radius 16 at scale 2 asks for 32,
        // but a 200x40 rectangle gets 20.
        item.cornerRadius = std::clamp(cornerRadius * scale, 0.0f, std::min(size.x, size.y) * 0.5f);
    } else if (shape == ImageShape::Circle) {
        item.kind = DrawItem2D::Kind::Circle;
    } else {
        item.kind = DrawItem2D::Kind::Rect;
    }
}

} // namespace platform
