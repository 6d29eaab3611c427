#pragma once
// A clip: key frames of local position, rotation and scale for the animated object and its named
// descendants, plus events that call operations by name on the animated object's components.
//
// File (JSON under assets/, e.g. "kit/animations/run.json"):
//   {
//     "length": 1.0,                 // seconds; default: the time of the last key or event
//     "loop": true,                  // default false
//     "interpolation": "linear",     // "linear" (default), "smooth" (cubic through the keys) or "step"
//     "tracks": [
//       { "path": "",                // "" is the animated object itself, "Body/LeftLeg" a descendant
//         "interpolation": "smooth", // optional, overrides the clip's
//         "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 1, 0]}],
//         "rotation": [{"time": 0, "value": [0, 90, 0]}],        // Euler degrees (z, x, then y) ...
//         "scale":    [{"time": 0, "value": [1, 1, 1]}] }        // ... or a quaternion [x, y, z, w]
//     ],
//     "events": [{"time": 0.3, "function": "Shoot", "arg": 2}]   // "arg" optional
//   }
// Key frames are local values. Rotations are interpolated the shortest way between neighbouring keys.
// An event's "arg" is converted to what the receiving operation takes (bool, int, float, string,
// vector...) when the event fires.

#include "platform/core/Asset.hpp"
#include "platform/core/Math.hpp"

#include <string>
#include <vector>

namespace platform {

enum class KeyInterpolation { Linear, Smooth, Step };

template <class V>
struct Keyframe {
    float time = 0;
    V value{};
};

/// The animated channels of one object of the animated hierarchy.
struct ClipTrack {
    std::string path;
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    std::vector<Keyframe<Vec3>> position;
    std::vector<Keyframe<Quat>> rotation;
    std::vector<Keyframe<Vec3>> scale;

    Vec3 samplePosition(float time) const;
    Quat sampleRotation(float time) const;
    Vec3 sampleScale(float time) const;

    /// The smooth curves' tangent at each key, which depends on the keys alone: worked out once by
    /// prepare (reading a clip does it) rather than twice per channel every frame. A list whose
    /// size does not match its keys is ignored, and the tangents are worked out as the track samples.
    std::vector<Vec3> positionTangents;
    std::vector<Vec4> rotationTangents;
    std::vector<Vec3> scaleTangents;
    /// Works the tangents out for the present keys; call it again after changing keys in place.
    void prepare();
};

struct ClipEvent {
    float time = 0;
    std::string function;
    Json arg; ///< null: none
};

class AnimationClip : public Asset {
public:
    float length = 0;
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events; ///< sorted by time

    /// The clip-local time `time` maps to: wrapped into [0, length) when looping, clamped otherwise.
    float localTime(float time) const;

    /// Builds a clip from its JSON document; errors name the file and the offending key.
    static std::unique_ptr<AnimationClip> fromJson(const Json& doc, const std::string& path,
                                                   std::vector<LoadError>& errors);
};

} // namespace platform
