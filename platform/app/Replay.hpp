#pragma once
// What a recording (`--record FILE`) says about the run it was made in, beyond its input and frame
// times: which program and scene, the random seed, the screen, and the saves the run started
// from. A replay (`--input FILE`) starts from the same, so the same frames follow.
//   "recording": {"program": "crowdkit", "seed": 24301, "screen": [540, 960], "refreshRate": 60,
//                 "scene": "kit/scenes/track1_gates.json", "saves": {"gold.data": "0100000007000000"}}
// "scene" is absent when the run played the build list from its start; "saves" holds each file of
// the private data folder (but the analytics log) in hexadecimal.

#include "platform/core/Reflection.hpp"
#include "platform/services/DataFolder.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform {

struct RecordingInfo {
    std::string program;
    std::uint64_t seed = 0;
    int width = 0, height = 0;
    int refreshRate = 60;
    std::string scene; ///< empty: the build list from its first scene
    /// The data folder's files at the start; none when the recording does not say.
    std::optional<std::map<std::string, Bytes>> saves;
};

/// A save file larger than this is left out of a recording (saves are small records).
inline constexpr std::size_t kMaxRecordedSave = 1u << 20;

Json recordingHeader(const RecordingInfo& info);
/// Reads a "recording" object; on failure `error` says which field is wrong.
bool readRecordingInfo(const Json& header, RecordingInfo& out, std::string& error);

/// The files of a data folder a recording keeps: plain files up to kMaxRecordedSave, but the
/// analytics log, unfinished replacements and `skipPath` (the recording itself, when it is there).
std::map<std::string, Bytes> snapshotSaves(const DataFolder& folder, const std::string& skipPath);
/// Writes the recorded saves into `folder`, replacing files of the same names.
bool restoreSaves(DataFolder& folder, const std::map<std::string, Bytes>& saves, std::string& error);

} // namespace platform
