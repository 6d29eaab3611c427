/*
 * Works out a sound's length, rate and channel count from its bytes alone. The leading signature,
 * not a file name, picks the reader: SDL parses WAV data, while Ogg data is searched by hand for
 * its first header and last page. Either reader returns false with a reason in `error` when the
 * values would be unusable.
 */
#include "platform/audio/AudioFileInfo.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {
// Goes from the last byte down so that p[0] ends up lowest: 44 AC 00 00 gives 0xAC44, or 44100.
// The caller must make sure that many bytes are there.
std::uint64_t readLe(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

bool readWav(std::span<const unsigned char> bytes, AudioFileInfo& out, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 has SDL close `rw` itself, on failure too, so only the sample buffer is left to free.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
        error = std::string("unreadable WAV file: ") + SDL_GetError();
        return false;
    }
    SDL_FreeWAV(buffer);
    const int sampleBytes = SDL_AUDIO_BITSIZE(wav.format) / 8;
    if (wav.freq <= 0 || wav.channels == 0 || sampleBytes <= 0) {
        error = "WAV file with no usable format";
        return false;
    }
    out.frequency = wav.freq;
    out.channels = wav.channels;
    // Bytes divided by bytes per second: 176400 bytes of 16-bit stereo at 44100 Hz make 176400 /
    // (44100 * 2 * 2) = 1 second.
    out.length = static_cast<float>(static_cast<double>(length) /
                                    (static_cast<double>(wav.freq) * wav.channels * sampleBytes));
    return true;
}

bool readOgg(std::span<const unsigned char> bytes, AudioFileInfo& out, std::string& error) {
    // The identification header sits in the first page: "\x01vorbis", version, channels, rate.
    static constexpr unsigned char kId[] = {0x01, 'v', 'o', 'r', 'b', 'i', 's'};
    // The header is searched for because the page header before it varies in size.
    const std::size_t head = std::min<std::size_t>(bytes.size(), 512);
    const auto* begin = bytes.data();
    const auto* found = std::search(begin, begin + head, std::begin(kId), std::end(kId));
    // The 16 bytes are 7 of signature, 4 of version, 1 of channels and 4 of rate, so the reads
    // below stay inside the data.
    if (found == begin + head || static_cast<std::size_t>(found - begin) + 16 > bytes.size()) {
        error = "OGG file without a Vorbis stream";
        return false;
    }
    out.channels = found[11];
    out.frequency = static_cast<int>(readLe(found + 12, 4));
    // The last page's granule position is the stream's length in samples per channel.
    std::uint64_t granule = 0;
    // Going backwards makes the first match the last page. The start leaves room for the 8 bytes
    // at offset 6: with 100 bytes, i begins at 85 and the read ends at 98.
    for (std::size_t i = bytes.size() >= 14 ? bytes.size() - 14 : 0; i-- > 0;)
        if (std::memcmp(begin + i, "OggS", 4) == 0) {
            granule = readLe(begin + i + 6, 8);
            break;
        }
    // A granule position with all bits set marks a page on which no packet ends, so it gives no
    // length.
    if (out.frequency <= 0 || out.channels == 0 || granule == 0 || granule == ~std::uint64_t{0}) {
        error = "OGG file with no usable length or rate";
        return false;
    }
    out.length = static_cast<float>(static_cast<double>(granule) / out.frequency);
    return true;
}
} // namespace

bool readAudioFileInfo(std::span<const unsigned char> bytes, AudioFileInfo& out, std::string& error) {
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WAVE", 4) == 0)
        return readWav(bytes, out, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return readOgg(bytes, out, error);
    error = "not a WAV or OGG file";
    return false;
}

} // namespace platform
