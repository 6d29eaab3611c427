#pragma once
// Scene-side blend settings: put on the main camera object to override the brain's engine-wide
// default blend and to give pairs of virtual cameras blends of their own (first match wins; an
// exact pair before a wildcard is up to the order of the list).

#include "platform/camera/CameraBlend.hpp"
#include "platform/core/Component.hpp"

#include <string_view>
#include <vector>

namespace platform {

class CameraBlendSettings : public Component {
public:
    CameraBlendDefinition defaultBlend;
    std::vector<CameraPairBlend> customBlends;

    static void reflect(TypeBuilder<CameraBlendSettings>& t);
    /// The blend for going from the camera object named `from` to the one named `to`, or null.
    const CameraBlendDefinition* find(std::string_view from, std::string_view to) const;
};

} // namespace platform
