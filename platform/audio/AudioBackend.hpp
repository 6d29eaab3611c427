#pragma once
// Where sounds go: the SDL_mixer back-end plays them, the null back-end records them. Each audio
// source plays on a voice of its own, so playing it again restarts it on the same voice.

#include <span>
#include <string>
#include <string_view>

namespace platform {

class AudioClip;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Turns a clip file's bytes into something playable; false, with `error`, when it cannot.
    virtual bool prepare(AudioClip& clip, std::span<const unsigned char> bytes, std::string& error) = 0;
    virtual int openVoice() = 0;
    virtual void closeVoice(int voice) = 0;
    /// Starts the clip from its beginning on the voice, cutting whatever the voice was playing.
    /// `volume` is 0..1 (0 when muted), `pitch` already clamped; `source` names the player.
    virtual void play(int voice, const AudioClip& clip, float volume, float pitch, bool loop,
                      std::string_view source) = 0;
    /// A source that may play the clip has come to life; a backend that keeps what it plays makes
    /// room for the names now, so that the first play in the thick of a game allocates nothing.
    virtual void expect(const AudioClip& clip, std::string_view source) {
        (void)clip;
        (void)source;
    }
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual bool isPlaying(int voice) const = 0;
};

} // namespace platform
