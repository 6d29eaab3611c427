#pragma once
// Plays one clip. `play()` starts the clip from its beginning, cutting the source's previous play
// (every source has a voice of its own). Volume (0..1) and mute apply to a playing sound within
// the frame; a muted source plays at volume 0. Pitch is a playback-rate factor, clamped to
// 0.1..10, and like loop it applies from the next play. Disabling or removing a source stops it;
// with playOnAwake it plays whenever it is enabled with a clip.

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"

namespace platform {

class AudioSystem;

class AudioSource : public Component {
public:
    AssetRef<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;

    void play();
    void stop();
    bool isPlaying() const;
    /// Seconds played since the last play, at its pitch (0 when not playing).
    float time() const;
    /// The volume the sound is heard at: 0 when muted.
    float effectiveVolume() const;
    /// The voice this source plays on, -1 before its first play.
    int voice() const { return voice_; }
    /// Tells the back-end of the clip and this source now, as waking does: for a copy made ahead
    /// of play that wakes in play, so that what the back-end keeps of them is made before.
    void prepare();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    static void reflect(TypeBuilder<AudioSource>& t);

private:
    friend class AudioSystem;
    AudioSystem* system() const;
    int voice_ = -1;
    float appliedVolume_ = 0;
    float playedPitch_ = 1;
    double startedAt_ = 0;
};

} // namespace platform
