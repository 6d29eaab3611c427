#pragma once
// A coloured shape or a PNG picture filling its rectangle, possibly only partly: fillAmount (0..1)
// fills from one side (fillOrigin Start is the left or bottom edge, End the right or top) along
// fillMethod. A picture's visible part is cut, not squeezed; shapes shrink with the fill.

#include "platform/ui/Graphic.hpp"

#include <span>
#include <string>

namespace platform {

enum class ImageShape { Rect, RoundedRect, Circle };
enum class FillMethod { Horizontal, Vertical };
enum class FillOrigin { Start, End };
std::span<const EnumEntry> enumEntries(ImageShape);
std::span<const EnumEntry> enumEntries(FillMethod);
std::span<const EnumEntry> enumEntries(FillOrigin);

class Image : public Graphic {
public:
    std::string sprite; ///< PNG path under assets/ ("ui/coin.png"); empty: the shape in `color`
    ImageShape shape = ImageShape::Rect;
    float cornerRadius = 16; ///< canvas units, RoundedRect only
    FillMethod fillMethod = FillMethod::Horizontal;
    FillOrigin fillOrigin = FillOrigin::Start;
    float fillAmount = 1;

    void emit(DrawList2D& out, const UiRect& pixels, float scale, float alpha) const override;
    void awake() override;

    static void reflect(TypeBuilder<Image>& t);
};

} // namespace platform
