#include "platform/render/Material.hpp"

namespace platform {

Color Material::color(const std::string& property) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? Color::white() : it->second;
}

Color Material::mainColor() const {
    if (auto it = colors_.find("_BaseColor"); it != colors_.end()) return it->second;
    if (auto it = colors_.find("_Color"); it != colors_.end()) return it->second;
    return Color::white();
}

Color Material::emission() const {
    if (!isKeywordEnabled("_EMISSION")) return Color::black();
    auto it = colors_.find("_EmissionColor");
    return it == colors_.end() ? Color::black() : it->second;
}

} // namespace platform
