/*
 * Builds the resampled copy frame by frame, mixing the two input frames around each read position.
 */
#include "platform/audio/PitchResampler.hpp"

#include <cmath>

namespace platform {

std::vector<std::int16_t> resamplePcm16(std::span<const std::int16_t> in, int channels, float pitch) {
    std::vector<std::int16_t> out;
    // Written as a negation so that a NaN pitch is refused too.
    if (channels <= 0 || !(pitch > 0)) return out;
    const std::size_t c = static_cast<std::size_t>(channels);
    const std::size_t frames = in.size() / c;
    if (frames == 0) return out;
    // Four frames give 2 at pitch 2 and 8 at pitch 0.5.
    const auto outFrames = static_cast<std::size_t>(std::floor(static_cast<double>(frames) / pitch));
    out.resize(outFrames * c);
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double src = static_cast<double>(i) * pitch;
        // At pitch 0.5, output frame 1 reads position 0.5, halfway between frames 0 and 1. Of four
        // input frames, output 7 reads 3.5; both indices are then clamped to 3 and the last frame
        // is held.
        const std::size_t i0 = std::min(static_cast<std::size_t>(src), frames - 1);
        const std::size_t i1 = std::min(i0 + 1, frames - 1);
        const double f = src - static_cast<double>(i0);
        for (std::size_t ch = 0; ch < c; ++ch) {
            const double a = in[i0 * c + ch];
            const double b = in[i1 * c + ch];
            out[i * c + ch] = static_cast<std::int16_t>(std::lround(a + (b - a) * f));
        }
    }
    return out;
}

} // namespace platform
