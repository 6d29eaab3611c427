/*
 * Turns the state a run starts from into a JSON header and back, and copies save files out of and
 * into a data folder. For a recording, snapshotSaves collects the files and recordingHeader writes
 * them as hex text; for a replay, readRecordingInfo checks the fields and restoreSaves puts the
 * files back. The snapshot and the reader share the limit kMaxRecordedSave, so files taken by one
 * pass the size check of the other.
 */
#include "platform/app/Replay.hpp"

#include "platform/services/AnalyticsFileSink.hpp"
#include "platform/services/PendingFile.hpp"

#include <filesystem>

namespace platform {

namespace {
constexpr char kHex[] = "0123456789abcdef";

// Writes two lower-case digits per byte, high half first, so 0x1f becomes "1f" and 0x07 keeps its
// leading zero.
std::string toHex(const Bytes& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// Takes either letter case and fails on an odd length or any other character. A failure midway
// leaves the bytes decoded so far in `out`, so use it only on true. Empty text is valid and gives
// an empty file.
bool fromHex(const std::string& text, Bytes& out) {
    if (text.size() % 2 != 0) return false;
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    out.clear();
    out.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = digit(text[i]), lo = digit(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    return true;
}

// The type test comes first because a conversion would cut a fraction such as 1.5 to 1. On failure
// `out` keeps its value.
bool readSide(const Json& j, int& out) {
    if (!j.is_number_integer() || j.get<long long>() < 1 || j.get<long long>() > 16384) return false;
    out = j.get<int>();
    return true;
}
} // namespace

Json recordingHeader(const RecordingInfo& info) {
    Json h = Json::object();
    h["program"] = info.program;
    h["seed"] = info.seed;
    h["screen"] = {info.width, info.height};
    h["refreshRate"] = info.refreshRate;
    if (!info.scene.empty()) h["scene"] = info.scene;
    // No "saves" key means the recording does not say, while an empty object means the run began
    // without saves.
    if (info.saves) {
        Json saves = Json::object();
        for (const auto& [name, bytes] : *info.saves)
            saves[name] = toHex(bytes);
        h["saves"] = saves;
    }
    return h;
}

bool readRecordingInfo(const Json& h, RecordingInfo& out, std::string& error) {
    // Fields gather in a local copy, so a failure leaves `out` as it was and sets only `error`.
    RecordingInfo r;
    auto fail = [&](const std::string& why) {
        error = "\"recording\": " + why;
        return false;
    };
    if (!h.is_object()) return fail("must be an object");
    if (!h.contains("program") || !h["program"].is_string())
        return fail("needs \"program\", the name of the program that made it");
    r.program = h["program"].get<std::string>();
    if (!h.contains("seed") || !h["seed"].is_number_unsigned())
        return fail("needs \"seed\", the random seed (a whole number from 0)");
    r.seed = h["seed"].get<std::uint64_t>();
    if (!h.contains("screen") || !h["screen"].is_array() || h["screen"].size() != 2 ||
        !readSide(h["screen"][0], r.width) || !readSide(h["screen"][1], r.height))
        return fail("needs \"screen\": [width, height] in pixels, each 1 to 16384");
    if (h.contains("refreshRate") && !readSide(h["refreshRate"], r.refreshRate))
        return fail("\"refreshRate\" must be a whole number of hertz from 1");
    if (h.contains("scene")) {
        if (!h["scene"].is_string() || h["scene"].get<std::string>().empty())
            return fail("\"scene\" must be a scene path under the assets folder");
        r.scene = h["scene"].get<std::string>();
    }
    if (h.contains("saves")) {
        if (!h["saves"].is_object()) return fail("\"saves\" must be an object of file names");
        // Made before the loop so that an empty object still yields a map rather than none.
        r.saves.emplace();
        for (const auto& [name, text] : h["saves"].items()) {
            Bytes bytes;
            // These names later become files in the data folder, so a bad one is refused before
            // anything is written.
            if (!DataFolder::validName(name) || name.front() == '/')
                return fail("\"saves\": \"" + name + "\" is not a plain file name");
            if (!text.is_string() || !fromHex(text.get<std::string>(), bytes) ||
                bytes.size() > kMaxRecordedSave)
                return fail("\"saves\": \"" + name + "\" must be the file's bytes in hexadecimal");
            (*r.saves)[name] = std::move(bytes);
        }
    }
    out = std::move(r);
    return true;
}

std::map<std::string, Bytes> snapshotSaves(const DataFolder& folder, const std::string& skipPath) {
    std::map<std::string, Bytes> saves;
    if (!folder.available()) return saves;
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist yet, so the recording may be
    // named before it is written.
    const std::filesystem::path skip =
        skipPath.empty() ? std::filesystem::path() : std::filesystem::weakly_canonical(skipPath, ec);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path(), ec)) {
        const std::string name = entry.path().filename().string();
        std::error_code fileError;
        if (!entry.is_regular_file(fileError) || !DataFolder::validName(name) ||
            name == AnalyticsFileSink::kFileName || PendingFile::isTemporaryName(name))
            continue;
        // Both sides are resolved, so a recording given by a relative path or through a link still
        // matches its own entry.
        if (!skip.empty() && std::filesystem::weakly_canonical(entry.path(), fileError) == skip) continue;
        Bytes bytes;
        // Any status but Ok just leaves the file out; the caller gets no error for it.
        if (folder.readAll(name, bytes, kMaxRecordedSave) == ReadStatus::Ok) saves[name] = std::move(bytes);
    }
    return saves;
}

// Stops at the first failed write. Files replaced before it stay replaced, and files of other
// names are left in place.
bool restoreSaves(DataFolder& folder, const std::map<std::string, Bytes>& saves, std::string& error) {
    for (const auto& [name, bytes] : saves)
        if (!folder.replace(name, bytes)) {
            error = "cannot write the recorded save " + name + " into " + folder.path();
            return false;
        }
    return true;
}

} // namespace platform
