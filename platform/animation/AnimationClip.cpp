/*
 * Turns the JSON of a clip into sorted key frames and events, and works out a track's position,
 * rotation or scale at a given time. Reading runs through fromJson, which hands each track's lists
 * to readKeys, has the track prepare its tangents, and returns a clip when no error was reported.
 * Sampling runs through sampleKeys, which finds the two keys around the time and holds,
 * interpolates or smooths between them. Both halves depend on keys sorted by time: readKeys sorts
 * them before prepare works from neighbouring keys. Sample times are clip-local, and localTime
 * does the wrapping or clamping.
 */
#include "platform/animation/AnimationClip.hpp"

#include "platform/animation/AnimationFileReader.hpp"
#include "platform/core/SceneLoader.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Cubic Hermite through the keys, tangents from the neighbours (Catmull-Rom on uneven times).
template <class V>
V hermite(const V& p0, const V& m0, const V& p1, const V& m1, float span, float s) {
    // Tangents are per second while s runs from 0 to 1 over the span, hence the factor span on m0
    // and m1. At s = 0.5 the four weights are 0.5, 0.125, 0.5 and -0.125; at s = 0 only p0 is left
    // and at s = 1 only p1.
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2 * s3 - 3 * s2 + 1) * p0 + (s3 - 2 * s2 + s) * span * m0 + (-2 * s3 + 3 * s2) * p1 +
           (s3 - s2) * span * m1;
}

Vec4 asVec4(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// Shared by the three channels; `lerp` and `smooth` supply what differs between vectors and
// quaternions. The list must hold at least one key, since front() and back() are read at once, and
// must be sorted by time for the binary search.
template <class V, class Lerp, class Smooth>
V sampleKeys(const std::vector<Keyframe<V>>& keys, float time, KeyInterpolation mode, Lerp lerp,
             Smooth smooth) {
    // Outside the keys the end values are held, with no extrapolation. Past these two lines the
    // time lies strictly between the first and last key, so the search below finds neither begin()
    // nor end() and i1 - 1 is a valid index.
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than `time`. With keys at 0, 1 and 2 and time 1 that is index 2,
    // so i0 is 1 and s is 0. Of two inner keys at the same time the later one in the list becomes
    // i0, which gives a jump.
    const auto it = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Keyframe<V>& k) { return t < k.time; });
    const std::size_t i1 = static_cast<std::size_t>(it - keys.begin());
    const std::size_t i0 = i1 - 1;
    const float span = keys[i1].time - keys[i0].time;
    // Sorted keys give a span above zero here, as keys[i0].time <= time < keys[i1].time. The test
    // keeps the division below from a zero or negative span if keys are out of order.
    if (mode == KeyInterpolation::Step || span <= 0) return keys[i0].value;
    const float s = (time - keys[i0].time) / span;
    if (mode == KeyInterpolation::Linear) return lerp(keys[i0].value, keys[i1].value, s);
    return smooth(keys, i0, i1, span, s);
}

Vec3 lerpVec3(const Vec3& a, const Vec3& b, float s) {
    return a + (b - a) * s;
}

// Slope between the two neighbours of key i, or between the key and its one neighbour at either
// end. For keys at times 0, 1 and 3 with x = 0, 1 and 6 the slopes are 1, 6 / 3 = 2 and 5 / 2 =
// 2.5. A lone key, or neighbours at one time, give zero instead of a division by zero.
Vec3 tangentVec3(const std::vector<Keyframe<Vec3>>& k, std::size_t i) {
    const std::size_t a = i == 0 ? 0 : i - 1;
    const std::size_t b = i + 1 < k.size() ? i + 1 : i;
    const float dt = k[b].time - k[a].time;
    return dt > 0 ? (k[b].value - k[a].value) / dt : Vec3(0);
}

// A key's tangent from the prepared list when it matches the keys, else worked out now.
Vec3 tangentVec3(const std::vector<Keyframe<Vec3>>& k, const std::vector<Vec3>& prepared, std::size_t i) {
    // Only the sizes are compared, so a key changed in place goes unnoticed here until prepare
    // runs again.
    return prepared.size() == k.size() ? prepared[i] : tangentVec3(k, i);
}

Vec3 smoothVec3(const std::vector<Keyframe<Vec3>>& k, const std::vector<Vec3>& tangents, std::size_t i0,
                std::size_t i1, float span, float s) {
    return hermite(k[i0].value, tangentVec3(k, tangents, i0), k[i1].value, tangentVec3(k, tangents, i1), span,
                   s);
}

// Quaternions are smoothed component-wise after putting each neighbour in the hemisphere of the
// key it is compared with, then renormalised.
Vec4 aligned(const Quat& ref, const Quat& q) {
    const Vec4 v = asVec4(q);
    // q and -q are the same rotation, but mixing their components would take the long way round or
    // cancel out.
    return glm::dot(asVec4(ref), v) < 0 ? -v : v;
}

// As for vectors, but both neighbours are first put in the hemisphere of key i. The result
// therefore belongs to key i with the sign it is stored with, which smoothQuat has to allow for.
Vec4 tangentQuat(const std::vector<Keyframe<Quat>>& k, std::size_t i) {
    const std::size_t a = i == 0 ? 0 : i - 1;
    const std::size_t b = i + 1 < k.size() ? i + 1 : i;
    const float dt = k[b].time - k[a].time;
    if (dt <= 0) return Vec4(0);
    return (aligned(k[i].value, k[b].value) - aligned(k[i].value, k[a].value)) / dt;
}

Vec4 tangentQuat(const std::vector<Keyframe<Quat>>& k, const std::vector<Vec4>& prepared, std::size_t i) {
    return prepared.size() == k.size() ? prepared[i] : tangentQuat(k, i);
}

Quat smoothQuat(const std::vector<Keyframe<Quat>>& k, const std::vector<Vec4>& tangents, std::size_t i0,
                std::size_t i1, float span, float s) {
    const Vec4 p0 = asVec4(k[i0].value);
    // p1 may come out as the negated key i1, while its tangent was worked out for the key as
    // stored. The dot product is negative exactly in that case, and the tangent is then negated
    // too. With p0 = (0, 0, 0, 1) and key i1 stored as (0, 0, 0, -1), p1 becomes (0, 0, 0, 1) and
    // m1 changes sign.
    const Vec4 p1 = aligned(k[i0].value, k[i1].value);
    Vec4 m1 = tangentQuat(k, tangents, i1);
    if (glm::dot(asVec4(k[i1].value), p1) < 0) m1 = -m1;
    const Vec4 v = hermite(p0, tangentQuat(k, tangents, i0), p1, m1, span, s);
    const float len = glm::length(v);
    // A curve that passes through almost zero has no direction to normalise, so the earlier key
    // stands in.
    if (len <= 1e-8f) return k[i0].value;
    return Quat(v.w / len, v.x / len, v.y / len, v.z / len);
}

// ---- Reading ------------------------------------------------------------------------------------

constexpr std::pair<const char*, KeyInterpolation> kInterpolations[] = {{"linear", KeyInterpolation::Linear},
                                                                        {"smooth", KeyInterpolation::Smooth},
                                                                        {"step", KeyInterpolation::Step}};

// `out` changes only when the word is known, so after a failure it keeps its earlier mode.
bool readInterpolation(const Json& j, KeyInterpolation& out) {
    return j.is_string() && lookupName(j.get_ref<const std::string&>(), kInterpolations, out);
}

// Accepts an array of exactly n finite numbers. On failure some of `out` may already be written,
// so callers read into a scratch array and copy after success.
bool readNumbers(const Json& j, float* out, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}

// Reports the first fault of a key and returns false. A true result also promises that "value" is
// present, which readKeys relies on when it indexes j[i]["value"] without another test.
bool readKeyTime(AnimationFileReader& r, const Json& key, const std::string& where, float& time) {
    if (!key.is_object() || !key.contains("time") || !key["time"].is_number()) {
        r.error(where, "a key frame needs {\"time\": seconds, \"value\": [...]}");
        return false;
    }
    time = key["time"].get<float>();
    if (!std::isfinite(time) || time < 0) {
        r.error(where, "key frame time must be 0 or more");
        return false;
    }
    if (!key.contains("value")) {
        r.error(where, "a key frame needs a \"value\"");
        return false;
    }
    return true;
}

// Reads a list of key frames; `readValue(value, at, out)` turns one key's "value" into a V, or
// reports why it cannot and returns false (that key is left out). Keys end up sorted by time.
template <class V, class ReadValue>
void readKeys(AnimationFileReader& r, const Json& j, const std::string& where, std::vector<Keyframe<V>>& out,
              ReadValue readValue) {
    if (!j.is_array() || j.empty()) {
        r.error(where, "expected a non-empty list of key frames");
        return;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string at = where + "[" + std::to_string(i) + "]";
        Keyframe<V> k;
        // A faulty key is skipped and the loop goes on, so each faulty key gets its own report.
        // The shortened list is never used, because the error makes fromJson return null.
        if (!readKeyTime(r, j[i], at, k.time)) continue;
        if (!readValue(j[i]["value"], at, k.value)) continue;
        out.push_back(k);
    }
    // The stable sort keeps keys of equal time in file order, which decides the side of a jump
    // each one is on.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
}

void readVec3Keys(AnimationFileReader& r, const Json& j, const std::string& where,
                  std::vector<Keyframe<Vec3>>& out) {
    readKeys(r, j, where, out, [&](const Json& value, const std::string& at, Vec3& v) {
        float f[3];
        if (!readNumbers(value, f, 3)) {
            r.error(at, "expected \"value\": [x, y, z]");
            return false;
        }
        v = {f[0], f[1], f[2]};
        return true;
    });
}

void readRotationKeys(AnimationFileReader& r, const Json& j, const std::string& where,
                      std::vector<Keyframe<Quat>>& out) {
    // The array's length picks the form: three numbers are Euler degrees, four a quaternion.
    // readNumbers tests the length first, so a value can match just one of the two.
    readKeys(r, j, where, out, [&](const Json& value, const std::string& at, Quat& v) {
        float f[4];
        if (readNumbers(value, f, 3)) {
            v = math::fromEuler({f[0], f[1], f[2]});
            return true;
        }
        if (readNumbers(value, f, 4)) {
            // The file has w last, while the quaternion's constructor takes it first.
            const Quat q(f[3], f[0], f[1], f[2]);
            const float len = glm::length(q);
            if (len < 1e-6f) {
                r.error(at, "a rotation quaternion cannot be zero");
                return false;
            }
            // Stored rotations have unit length, whatever the file's scale: [0, 0, 0, 2] has
            // length 2 and becomes [0, 0, 0, 1].
            v = q / len;
            return true;
        }
        r.error(at, "expected \"value\": Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
        return false;
    });
}

} // namespace

// The key functions go in as function objects, not pointers, so each sampler is one inlined piece.
Vec3 ClipTrack::samplePosition(float time) const {
    // Call this only on a track that has position keys, as sampleKeys needs one; the same holds
    // for scale and rotation below. The time is used as it is, without wrapping.
    return sampleKeys(
        position, time, interpolation,
        [](const Vec3& a, const Vec3& b, float s) { return lerpVec3(a, b, s); },
        [this](const auto& k, std::size_t i0, std::size_t i1, float span, float s) {
            return smoothVec3(k, positionTangents, i0, i1, span, s);
        });
}

Vec3 ClipTrack::sampleScale(float time) const {
    return sampleKeys(
        scale, time, interpolation, [](const Vec3& a, const Vec3& b, float s) { return lerpVec3(a, b, s); },
        [this](const auto& k, std::size_t i0, std::size_t i1, float span, float s) {
            return smoothVec3(k, scaleTangents, i0, i1, span, s);
        });
}

Quat ClipTrack::sampleRotation(float time) const {
    // Linear mode uses slerp, which stays on unit quaternions, while smooth mode mixes components
    // and renormalises.
    return sampleKeys(
        rotation, time, interpolation,
        [](const Quat& a, const Quat& b, float s) { return math::slerp(a, b, s); },
        [this](const auto& k, std::size_t i0, std::size_t i1, float span, float s) {
            return smoothQuat(k, rotationTangents, i0, i1, span, s);
        });
}

// Rebuilds the three lists so that each has one tangent per key, the match of sizes that the
// sampling functions test for. The keys must already be in time order.
void ClipTrack::prepare() {
    positionTangents.clear();
    rotationTangents.clear();
    scaleTangents.clear();
    for (std::size_t i = 0; i < position.size(); ++i)
        positionTangents.push_back(tangentVec3(position, i));
    for (std::size_t i = 0; i < rotation.size(); ++i)
        rotationTangents.push_back(tangentQuat(rotation, i));
    for (std::size_t i = 0; i < scale.size(); ++i)
        scaleTangents.push_back(tangentVec3(scale, i));
}

// With length 2, a looping clip maps 5 to 1 and 2 to 0, while a clip that does not loop maps 5 to
// 2. A length of zero gives 0 and spares fmod a zero divisor.
float AnimationClip::localTime(float time) const {
    if (length <= 0) return 0;
    if (!loop) return std::clamp(time, 0.0f, length);
    float t = std::fmod(time, length);
    // fmod keeps the sign of the time, so a clip played backwards needs the shift: -0.5 with
    // length 2 becomes 1.5.
    if (t < 0) t += length;
    return t;
}

// Reads on after each fault so that `errors` collects them all, and decides at the end: a single
// error from any part yields null, never a partly read clip.
std::unique_ptr<AnimationClip> AnimationClip::fromJson(const Json& doc, const std::string& path,
                                                       std::vector<LoadError>& errors) {
    AnimationFileReader r{path, errors};
    if (!doc.is_object()) {
        r.error("", "an animation clip is a JSON object");
        return nullptr;
    }
    auto clip = std::make_unique<AnimationClip>();
    r.unknownKeys(doc, "", {"length", "loop", "interpolation", "tracks", "events"},
                  "unknown key of an animation clip");

    // Set only by a valid "length". Otherwise the length comes from lastTime, which is complete
    // only after the tracks and events are read.
    bool lengthGiven = false;
    if (doc.contains("length")) {
        const Json& l = doc["length"];
        if (!l.is_number() || !std::isfinite(l.get<float>()) || l.get<float>() < 0)
            r.error("length", "expected a length in seconds, 0 or more");
        else {
            clip->length = l.get<float>();
            lengthGiven = true;
        }
    }
    r.boolean(doc, "", "loop", clip->loop);
    // Has to be read before the tracks, since each one starts from this mode and may override it.
    KeyInterpolation clipMode = KeyInterpolation::Linear;
    if (doc.contains("interpolation") && !readInterpolation(doc["interpolation"], clipMode))
        r.error("interpolation", "expected \"linear\", \"smooth\" or \"step\"");

    float lastTime = 0;
    if (doc.contains("tracks")) {
        const Json& tracks = doc["tracks"];
        if (!tracks.is_array()) r.error("tracks", "expected a list of tracks");
        // The is_array test belongs in the loop condition because a JSON object has a size too and
        // would be walked by index.
        for (std::size_t i = 0; tracks.is_array() && i < tracks.size(); ++i) {
            const Json& tj = tracks[i];
            const std::string at = "tracks[" + std::to_string(i) + "]";
            if (!tj.is_object()) {
                r.error(at, "a track is an object with a \"path\" and key frames");
                continue;
            }
            ClipTrack track;
            track.interpolation = clipMode;
            // The order of a track's keys does not matter: each branch fills its own field, and
            // the tangents are worked out after the loop whatever the mode.
            for (auto it = tj.begin(); it != tj.end(); ++it) {
                const std::string& key = it.key();
                if (key == "path") {
                    if (it->is_string())
                        track.path = it->get<std::string>();
                    else
                        r.error(at + ".path", "expected a path of child names (\"\" is the object itself)");
                } else if (key == "interpolation") {
                    if (!readInterpolation(*it, track.interpolation))
                        r.error(at + ".interpolation", "expected \"linear\", \"smooth\" or \"step\"");
                } else if (key == "position") {
                    readVec3Keys(r, *it, at + ".position", track.position);
                } else if (key == "rotation") {
                    readRotationKeys(r, *it, at + ".rotation", track.rotation);
                } else if (key == "scale") {
                    readVec3Keys(r, *it, at + ".scale", track.scale);
                } else {
                    r.error(at + "." + key, "unknown key of a track");
                }
            }
            for (const auto& k : track.position)
                lastTime = std::max(lastTime, k.time);
            for (const auto& k : track.rotation)
                lastTime = std::max(lastTime, k.time);
            for (const auto& k : track.scale)
                lastTime = std::max(lastTime, k.time);
            // Compared before the track is added, so it never meets itself. A track without "path"
            // has the empty path, so two such tracks clash as well.
            for (const ClipTrack& other : clip->tracks)
                if (other.path == track.path)
                    r.error(at + ".path", "two tracks animate \"" + track.path + "\"");
            // Comes after the loop above, when the channels are read and sorted, and before the
            // track is moved into the clip.
            track.prepare();
            clip->tracks.push_back(std::move(track));
        }
    }

    if (doc.contains("events")) {
        const Json& events = doc["events"];
        if (!events.is_array()) r.error("events", "expected a list of events");
        for (std::size_t i = 0; events.is_array() && i < events.size(); ++i) {
            const Json& ej = events[i];
            const std::string at = "events[" + std::to_string(i) + "]";
            // The presence tests come before the indexing they protect; an empty function name is
            // refused like an absent one.
            if (!ej.is_object() || !ej.contains("time") || !ej["time"].is_number() ||
                !ej.contains("function") || !ej["function"].is_string() ||
                ej["function"].get<std::string>().empty()) {
                r.error(at, "an event needs {\"time\": seconds, \"function\": \"Name\"}");
                continue;
            }
            for (auto it = ej.begin(); it != ej.end(); ++it)
                if (it.key() != "time" && it.key() != "function" && it.key() != "arg")
                    r.error(at + "." + it.key(), "unknown key of an event");
            ClipEvent e;
            e.time = ej["time"].get<float>();
            if (!std::isfinite(e.time) || e.time < 0) {
                r.error(at + ".time", "event time must be 0 or more");
                continue;
            }
            e.function = ej["function"].get<std::string>();
            // Kept as raw JSON; without "arg" it stays null, which stands for no argument.
            if (ej.contains("arg")) e.arg = ej["arg"];
            lastTime = std::max(lastTime, e.time);
            clip->events.push_back(std::move(e));
        }
        // Events at the same time stay in file order.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }

    // With the last key at 0.5 and the last event at 0.8 the length is 0.8. A clip with neither
    // gets 0, for which localTime gives 0.
    if (!lengthGiven) clip->length = lastTime;
    // Only a given length can be too short, as a derived one is the largest time found. Length 1
    // with an event at 1.2 is an error; keys past the length are not reported.
    if (lengthGiven)
        for (const ClipEvent& e : clip->events)
            if (e.time > clip->length)
                r.error("events", "event \"" + e.function + "\" lies past the clip's length");
    if (!r.ok) return nullptr;
    return clip;
}

} // namespace platform
