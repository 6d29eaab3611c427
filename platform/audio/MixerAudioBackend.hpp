#pragma once
// Plays through SDL_mixer: one mixer channel per audio source, clips decoded into the device's
// format by Mix_LoadWAV_RW, and pitches other than 1 played from a resampled copy of the clip that
// is made on first use and kept with the clip (pitches are rounded to hundredths to bound the copies).
// A pitch or loop change takes effect at the next play; a volume change at once.

#include "platform/audio/AudioBackend.hpp"

#include <cstdint>
#include <vector>

namespace platform {

class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    /// Whether a sound device was opened; if not, nothing else here may be used.
    bool isOpen() const { return open_; }
    const std::string& openError() const { return openError_; }
    int frequency() const { return frequency_; }
    int outputChannels() const { return channels_; }

    bool prepare(AudioClip& clip, std::span<const unsigned char> bytes, std::string& error) override;
    int openVoice() override;
    void closeVoice(int voice) override;
    void play(int voice, const AudioClip& clip, float volume, float pitch, bool loop,
              std::string_view source) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    bool isPlaying(int voice) const override;

private:
    bool open_ = false;
    bool canResample_ = false;
    std::string openError_;
    int frequency_ = 0;
    int channels_ = 0;
    int allocated_ = 0;
    std::vector<int> free_;
};

} // namespace platform
