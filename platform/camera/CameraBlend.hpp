#pragma once
// How the main camera moves from one live virtual camera to the next: a curve and a time.
//   {"style": "EaseInOut", "time": 2}
// Pair blends name the virtual cameras' objects; "*" (or an empty name) matches any camera.
//   {"from": "Build Camera", "to": "*", "style": "Cut"}

#include "platform/core/Reflection.hpp"

#include <span>
#include <string>

namespace platform {

enum class CameraBlendStyle { Cut, EaseInOut, EaseIn, EaseOut, Linear };
std::span<const EnumEntry> enumEntries(CameraBlendStyle);

struct CameraBlendDefinition {
    CameraBlendStyle style = CameraBlendStyle::EaseInOut;
    float time = 2; ///< seconds
    /// Share of the way from the old camera to the new one after `elapsed` seconds, 0..1.
    float weight(float elapsed) const;
    bool isCut() const { return style == CameraBlendStyle::Cut || time <= 0; }
};

struct CameraPairBlend {
    std::string from = "*";
    std::string to = "*";
    CameraBlendDefinition blend;
};

template <>
struct FieldTraits<CameraBlendDefinition> : PlainFieldTraits<CameraBlendDefinition> {
    static std::string typeName() { return "cameraBlend"; }
    static void read(const Json& j, CameraBlendDefinition& v, LoadContext& ctx);
    static Json write(const CameraBlendDefinition& v, WriteContext& ctx);
};

template <>
struct FieldTraits<CameraPairBlend> : PlainFieldTraits<CameraPairBlend> {
    static std::string typeName() { return "cameraPairBlend"; }
    static void read(const Json& j, CameraPairBlend& v, LoadContext& ctx);
    static Json write(const CameraPairBlend& v, WriteContext& ctx);
};

} // namespace platform
