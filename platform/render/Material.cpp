/*
 * Answers a material's colour queries, with white or black for a missing entry, and keeps the
 * cached main colour in step.
 */
#include "platform/render/Material.hpp"

namespace platform {

Color Material::color(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::white() : it->second;
}

void Material::setColor(const std::string& property, const Color& c) {
    colors_[property] = c;
    // Both names are looked up afresh, so setting "_Color" while "_BaseColor" exists leaves main_
    // unchanged.
    if (auto it = colors_.find("_BaseColor"); it != colors_.end())
        main_ = it->second;
    else if (auto it2 = colors_.find("_Color"); it2 != colors_.end())
        main_ = it2->second;
}

Color Material::emission() const {
    if (!isKeywordEnabled("_EMISSION")) return Color::black();
    auto it = colors_.find("_EmissionColor");
    return it == colors_.end() ? Color::black() : it->second;
}

} // namespace platform
