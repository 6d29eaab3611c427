/*
 * Looks up the blend for a pair of camera names in list order, taking the first entry whose two
 * patterns both match.
 */
#include "platform/camera/CameraBlendSettings.hpp"

namespace platform {

namespace {
bool matches(const std::string& pattern, std::string_view name) {
    return pattern.empty() || pattern == "*" || pattern == name;
}
} // namespace

void CameraBlendSettings::reflect(TypeBuilder<CameraBlendSettings>& t) {
    t.field("defaultBlend", &CameraBlendSettings::defaultBlend)
        .field("customBlends", &CameraBlendSettings::customBlends);
}

// The result points into `customBlends`, so it is good only until that list changes.
const CameraBlendDefinition* CameraBlendSettings::find(std::string_view from, std::string_view to) const {
    for (const CameraPairBlend& b : customBlends)
        if (matches(b.from, from) && matches(b.to, to)) return &b.blend;
    return nullptr;
}

} // namespace platform
