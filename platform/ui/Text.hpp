#pragma once
// A text label drawn in its rectangle. Callers write numbers as plain decimal integers
// (std::to_string). fontSize is in canvas units, so labels scale with the canvas.

#include "platform/render/TextAnchor.hpp"
#include "platform/ui/Graphic.hpp"

#include <string>

namespace platform {

class Text : public Graphic {
public:
    std::string text;
    std::string font = "fonts/DejaVuSans-Bold.ttf"; ///< path under assets/
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::MiddleCenter; ///< where in its rectangle the text sits

    void emit(DrawList2D& out, const UiRect& pixels, float scale, float alpha) const override;

    static void reflect(TypeBuilder<Text>& t);
};

} // namespace platform
