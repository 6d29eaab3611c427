/*
 * Checks and reads single values from the JSON of animation files and gathers the faults in the
 * caller's error list. Each reading method leaves `out` alone when the key is absent, and reports
 * through error, which also clears `ok`. Nothing here sets `ok` back, so a caller can read a whole
 * document and test it once at the end.
 */
#include "platform/animation/AnimationFileReader.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// At the top level there is no parent to name, so the key stands alone: "loop", but
// "tracks[0].path" inside a track.
std::string keyPath(const std::string& at, const std::string& key) {
    return at.empty() ? key : at + "." + key;
}
} // namespace

void AnimationFileReader::error(const std::string& field, const std::string& message) {
    errors.push_back({file, "", field, message});
    ok = false;
}

void AnimationFileReader::unknownKeys(const Json& j, const std::string& at,
                                      std::initializer_list<const char*> known, const char* message) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            error(keyPath(at, it.key()), message);
}

bool AnimationFileReader::number(const Json& j, const std::string& at, const char* key, float& out) {
    if (!j.contains(key)) return true;
    const Json& v = j[key];
    std::string why;
    // The conversion supplies the reason in `why`, which becomes the message.
    if (!jsonToFloat(v, out, why)) {
        error(keyPath(at, key), why);
        return false;
    }
    return true;
}

bool AnimationFileReader::boolean(const Json& j, const std::string& at, const char* key, bool& out) {
    if (!j.contains(key)) return true;
    if (!j[key].is_boolean()) {
        error(keyPath(at, key), "expected true or false");
        return false;
    }
    out = j[key].get<bool>();
    return true;
}

bool AnimationFileReader::string(const Json& j, const std::string& at, const char* key, std::string& out,
                                 bool required) {
    if (!j.contains(key)) {
        if (required) error(keyPath(at, key), "missing");
        // An absent string is a success unless it is required.
        return !required;
    }
    if (!j[key].is_string()) {
        error(keyPath(at, key), "expected a string");
        return false;
    }
    out = j[key].get<std::string>();
    return true;
}

} // namespace platform
