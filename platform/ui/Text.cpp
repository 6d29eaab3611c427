/*
 * Turns a label into one text draw item covering its rectangle, or none when nothing would show.
 * Font size is scaled to pixels here.
 */
#include "platform/ui/Text.hpp"

#include "platform/render/DrawList2D.hpp"

namespace platform {

void Text::reflect(TypeBuilder<Text>& t) {
    reflectBase(t);
    t.field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment);
}

void Text::emit(DrawList2D& out, const UiRect& pixels, float scale, float alpha) const {
    // The negated test also rejects a NaN font size.
    if (text.empty() || !(fontSize > 0)) return;
    const Color c = drawColor(alpha);
    if (c.a <= 0) return;
    DrawItem2D& item = out.next();
    item.color = c;
    item.kind = DrawItem2D::Kind::Text;
    item.min = pixels.min;
    item.max = pixels.max;
    item.text = text;
    item.font = font;
    item.fontSize = fontSize * scale;
    // The alignment's number encodes a 3x3 grid, row by row: 5 gives column 5 % 3 = 2, Right, and
    // row 5 / 3 = 1, Middle. The order of TextAnchor and of both tables must agree.
    const int a = static_cast<int>(alignment);
    static constexpr DrawItem2D::Align kAlign[3] = {DrawItem2D::Align::Left, DrawItem2D::Align::Center,
                                                    DrawItem2D::Align::Right};
    static constexpr DrawItem2D::VAlign kVAlign[3] = {DrawItem2D::VAlign::Top, DrawItem2D::VAlign::Middle,
                                                      DrawItem2D::VAlign::Bottom};
    item.align = kAlign[a % 3];
    item.valign = kVAlign[(a / 3) % 3];
}

} // namespace platform
