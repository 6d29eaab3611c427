#pragma once
// Playback at another pitch, as a tape played faster or slower: the samples are read at `pitch`
// times the normal rate (linear interpolation), so the sound is higher and shorter above 1 and
// lower and longer below it. SDL_mixer has no pitch control, so the mixer back-end plays such a
// resampled copy of the clip, made once per clip and pitch.

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

/// Interleaved 16-bit frames of `channels` channels, read at `pitch` (> 0) times the rate.
std::vector<std::int16_t> resamplePcm16(std::span<const std::int16_t> in, int channels, float pitch);

} // namespace platform
