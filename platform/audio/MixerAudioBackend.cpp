/*
 * Plays clips on SDL_mixer channels, where a voice number is a channel number. `prepare` decodes a
 * file into a chunk held by the clip's data, and `play` asks that data for the chunk matching the
 * pitch. Free channels wait on a stack that `openVoice` pops and `closeVoice` refills. The
 * constructor must have opened the device before the rest is used, since the frequency, channel
 * count and sample format it reads back shape the clips.
 */
#include "platform/audio/MixerAudioBackend.hpp"

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/PitchResampler.hpp"
#include "platform/core/Log.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <memory>

namespace platform {

namespace {
struct ChunkFree {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); } // halts any channel still playing it
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;

// Owns a clip's decoded chunk and its resampled copies, so both last as long as the clip's data.
class MixerClipData : public AudioClipData {
public:
    struct Variant {
        int key = 0; // pitch in hundredths
        std::vector<std::int16_t> samples;
        // Declared after `samples` so that it is destroyed first: the chunk borrows that buffer,
        // and freeing it halts the channels still reading from it.
        ChunkPtr chunk;
    };
    ChunkPtr base;
    int channels = 0;
    std::vector<Variant> variants;

    // Returns a chunk owned by this object, or null when the resampled copy would be empty. Copies
    // are looked up by rounded pitch: 1.256 gives key 126, while 1.004 gives 100 and plays the
    // base chunk.
    Mix_Chunk* forPitch(float pitch, bool canResample) {
        const int key = static_cast<int>(std::lround(pitch * 100));
        if (key == 100 || !canResample) return base.get();
        for (const Variant& v : variants)
            if (v.key == key) return v.chunk.get();
        const std::span<const std::int16_t> in(reinterpret_cast<const std::int16_t*>(base->abuf),
                                               base->alen / sizeof(std::int16_t));
        Variant v;
        v.key = key;
        // Resamples at the rounded pitch rather than the one asked for, so that a copy fits every
        // pitch sharing its key.
        v.samples = resamplePcm16(in, channels, static_cast<float>(key) / 100.0f);
        if (v.samples.empty()) return nullptr;
        // SDL_mixer does not copy the samples here; the chunk points into the vector's buffer,
        // which must stay unchanged while the chunk exists.
        v.chunk.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(v.samples.data()),
                                        static_cast<Uint32>(v.samples.size() * sizeof(std::int16_t))));
        if (!v.chunk) return base.get();
        variants.push_back(std::move(v)); // moving the vector keeps its buffer, so the chunk stays valid
        return variants.back().chunk.get();
    }
};
} // namespace

MixerAudioBackend::MixerAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        openError_ = std::string("no audio: ") + SDL_GetError();
        return;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        log::warning(std::string("audio: OGG clips unavailable: ") + Mix_GetError());
    // On failure the steps already taken are undone here, because the destructor returns early
    // when `open_` is false.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        openError_ = std::string("no sound device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Uint16 format = 0;
    // The device may have settled on other values than those asked for, so the real ones are read
    // back.
    Mix_QuerySpec(&frequency_, &format, &channels_);
    canResample_ = format == AUDIO_S16SYS;
    if (!canResample_) log::warning("audio: the device's sample format is not 16-bit; pitch is ignored");
    allocated_ = Mix_AllocateChannels(32);
    // Pushed from high to low so that channel 0 is on top of the stack and is handed out first.
    for (int i = allocated_; i-- > 0;)
        free_.push_back(i);
}

MixerAudioBackend::~MixerAudioBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::prepare(AudioClip& clip, std::span<const unsigned char> bytes, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_mixer close `rw` whether or not the load succeeds.
    ChunkPtr chunk(rw ? Mix_LoadWAV_RW(rw, 1) : nullptr);
    if (!chunk) {
        error = std::string("unreadable sound file: ") + Mix_GetError();
        return false;
    }
    auto data = std::make_unique<MixerClipData>();
    data->channels = channels_;
    // With two channels a frame is 2 * 2 = 4 bytes, so 176400 bytes at 44100 Hz make 1 second.
    const double frameBytes = static_cast<double>(channels_) * (SDL_AUDIO_BITSIZE(AUDIO_S16SYS) / 8);
    clip.setInfo(static_cast<float>(chunk->alen / frameBytes / frequency_), frequency_, channels_);
    data->base = std::move(chunk);
    clip.setData(std::move(data));
    return true;
}

// Doubles the channels when none is free: from 32 to 64 it pushes 63 down to 32, then hands out
// 32. Returns -1 if no channel could be added.
int MixerAudioBackend::openVoice() {
    if (free_.empty()) {
        const int more = Mix_AllocateChannels(allocated_ * 2);
        for (int i = more; i-- > allocated_;)
            free_.push_back(i);
        allocated_ = more;
        if (free_.empty()) return -1;
    }
    const int v = free_.back();
    free_.pop_back();
    return v;
}

void MixerAudioBackend::closeVoice(int voice) {
    if (voice < 0) return;
    // Halted before it goes back on the stack, so the next owner gets a silent channel.
    Mix_HaltChannel(voice);
    free_.push_back(voice);
}

void MixerAudioBackend::play(int voice, const AudioClip& clip, float volume, float pitch, bool loop,
                             std::string_view source) {
    auto* data = dynamic_cast<MixerClipData*>(clip.data());
    if (voice < 0 || !data) return;
    Mix_Chunk* chunk = data->forPitch(pitch, canResample_);
    if (!chunk) return;
    // Set before the sound starts, so that its first samples do not use the channel's previous
    // volume. A volume of 0.5 becomes 64 of SDL_mixer's 128.
    Mix_Volume(voice, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    if (Mix_PlayChannel(voice, chunk, loop ? -1 : 0) < 0)
        log::warning("audio: " + std::string(source) + " could not play " + clip.path() + ": " +
                     Mix_GetError());
}

void MixerAudioBackend::stop(int voice) {
    if (voice >= 0) Mix_HaltChannel(voice);
}

void MixerAudioBackend::setVolume(int voice, float volume) {
    if (voice >= 0) Mix_Volume(voice, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
}

bool MixerAudioBackend::isPlaying(int voice) const {
    return voice >= 0 && Mix_Playing(voice) != 0;
}

} // namespace platform
