/*
 * Turns elapsed seconds into a blend weight and moves blend settings to and from JSON. Single and
 * pair blends share one key reader, so a pair is a flat object holding the blend's keys beside its
 * two names. Errors go to the load context, and reading carries on with the remaining keys.
 */
#include "platform/camera/CameraBlend.hpp"

#include <algorithm>

namespace platform {

// The argument only selects the overload. The numbers must match the enum's order, since styles
// are cast to and from int.
std::span<const EnumEntry> enumEntries(CameraBlendStyle) {
    static const EnumEntry table[] = {
        {"Cut", 0}, {"EaseInOut", 1}, {"EaseIn", 2}, {"EaseOut", 3}, {"Linear", 4},
    };
    return table;
}

float CameraBlendDefinition::weight(float elapsed) const {
    // Also catches a time of 0 or less, which keeps the division below valid.
    if (isCut()) return 1;
    const float t = std::clamp(elapsed / time, 0.0f, 1.0f);
    switch (style) {
    case CameraBlendStyle::Cut:
        return 1;
    case CameraBlendStyle::EaseInOut:
        // Slow at both ends: a quarter of the way through, 0.0625 * 2.5 gives about 0.16. Halfway,
        // this gives 0.5, EaseIn 0.25 and EaseOut 0.75.
        return t * t * (3 - 2 * t);
    case CameraBlendStyle::EaseIn:
        return t * t;
    case CameraBlendStyle::EaseOut:
        return 1 - (1 - t) * (1 - t);
    case CameraBlendStyle::Linear:
        return t;
    }
    return t;
}

namespace {
// Reads the style and time into `v`; a key that is absent leaves its value as it was. Keys in
// `extra` are passed over for the caller to read. Returns false only if `j` is not an object, so
// true does not mean that no error was reported.
bool readBlendKeys(const Json& j, CameraBlendDefinition& v, LoadContext& ctx,
                   std::initializer_list<const char*> extra) {
    if (!j.is_object()) {
        ctx.error("expected {\"style\": \"EaseInOut\", \"time\": seconds}");
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "style") {
            int style = static_cast<int>(v.style);
            readEnum(*it, style, enumEntries(CameraBlendStyle{}), "CameraBlendStyle", ctx);
            v.style = static_cast<CameraBlendStyle>(style);
        } else if (k == "time") {
            // Read into a local so that a bad or negative time leaves `v.time` alone.
            float time = 0;
            std::string why;
            if (!jsonToFloat(*it, time, why) || time < 0)
                ctx.error("a blend time is a number of seconds, 0 or more");
            else
                v.time = time;
        } else if (std::none_of(extra.begin(), extra.end(), [&](const char* e) { return k == e; })) {
            ctx.error("unknown key \"" + k + "\" of a camera blend");
        }
    }
    return true;
}
} // namespace

void FieldTraits<CameraBlendDefinition>::read(const Json& j, CameraBlendDefinition& v, LoadContext& ctx) {
    readBlendKeys(j, v, ctx, {});
}

Json FieldTraits<CameraBlendDefinition>::write(const CameraBlendDefinition& v, WriteContext&) {
    return {{"style", writeEnum(static_cast<int>(v.style), enumEntries(CameraBlendStyle{}))},
            {"time", v.time}};
}

void FieldTraits<CameraPairBlend>::read(const Json& j, CameraPairBlend& v, LoadContext& ctx) {
    // Goes on after a bad style or time, so mistakes in the names are reported in the same load.
    if (!readBlendKeys(j, v.blend, ctx, {"from", "to"})) return;
    for (const char* key : {"from", "to"}) {
        if (!j.contains(key)) continue;
        if (!j[key].is_string()) {
            ctx.error(std::string("\"") + key + "\" names a virtual camera's object, or \"*\"");
            continue;
        }
        (std::string_view(key) == "from" ? v.from : v.to) = j[key].get<std::string>();
    }
}

Json FieldTraits<CameraPairBlend>::write(const CameraPairBlend& v, WriteContext& ctx) {
    Json j = FieldTraits<CameraBlendDefinition>::write(v.blend, ctx);
    j["from"] = v.from;
    j["to"] = v.to;
    return j;
}

} // namespace platform
