#pragma once
// Length, rate and channel count of a WAV or OGG (Vorbis) file read from its bytes, without a sound
// device: what the null back-end needs to know when a sound would end.

#include <span>
#include <string>

namespace platform {

struct AudioFileInfo {
    float length = 0; ///< seconds
    int frequency = 0;
    int channels = 0;
};

/// False, with `error` saying why, for anything but a readable WAV or OGG Vorbis file.
[[nodiscard]] bool readAudioFileInfo(std::span<const unsigned char> bytes, AudioFileInfo& out,
                                     std::string& error);

} // namespace platform
