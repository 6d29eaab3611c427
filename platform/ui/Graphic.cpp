/*
 * Finds the element's rectangle on its own object and multiplies colour, tint and group opacity
 * into the drawn colour.
 */
#include "platform/ui/Graphic.hpp"

#include "platform/core/Engine.hpp"
#include "platform/ui/RectTransform.hpp"

namespace platform {

RectTransform* Graphic::rectTransform() const {
    return getComponent<RectTransform>();
}

Color Graphic::drawColor(float alpha) const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * alpha};
}

} // namespace platform
