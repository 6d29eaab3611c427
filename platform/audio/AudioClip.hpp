#pragma once
// A sound loaded from a WAV or OGG file under assets/ (through SDL_mixer when sound is played for
// real). Clips are shared assets: a source refers to one by path ("audio/coin.wav").

#include "platform/core/Asset.hpp"

#include <memory>

namespace platform {

/// What a playback back-end keeps of a clip (decoded samples, resampled copies).
class AudioClipData {
public:
    virtual ~AudioClipData() = default;
};

class AudioClip : public Asset {
public:
    float length() const { return length_; } ///< seconds at pitch 1
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }

    AudioClipData* data() const { return data_.get(); }
    void setInfo(float lengthSeconds, int frequency, int channels) {
        length_ = lengthSeconds;
        frequency_ = frequency;
        channels_ = channels;
    }
    void setData(std::unique_ptr<AudioClipData> d) { data_ = std::move(d); }

private:
    float length_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    std::unique_ptr<AudioClipData> data_;
};

} // namespace platform
