/*
 * Plays a clip on a backend voice of the component's own. The voice is opened by the first play,
 * kept through stop and later plays, and given back in onDestroy; a negative voice_ means none is
 * held. The playback position is worked out from the engine's clock, not asked of the backend.
 */
#include "platform/audio/AudioSource.hpp"

#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

AudioSystem* AudioSource::system() const {
    return engine().subsystem<AudioSystem>();
}

float AudioSource::effectiveVolume() const {
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::play() {
    AudioSystem* sys = system();
    if (!sys || !clip) return;
    if (voice_ < 0) {
        voice_ = sys->backend().openVoice();
        // Without a voice this play is dropped, and the next one tries again.
        if (voice_ < 0) return;
        sys->addSource(*this);
    }
    appliedVolume_ = effectiveVolume();
    // NaN would pass through clamp, so a pitch that is not finite becomes 1 first. The value is
    // kept because time() needs the pitch in use, not one set later.
    playedPitch_ = std::clamp(std::isfinite(pitch) ? pitch : 1.0f, 0.1f, 10.0f);
    startedAt_ = engine().time().realtimeSinceStartup;
    sys->backend().play(voice_, *clip, appliedVolume_, playedPitch_, loop, sys->sourcePath(gameObject()));
}

void AudioSource::stop() {
    if (voice_ < 0) return;
    if (AudioSystem* sys = system()) sys->backend().stop(voice_);
}

bool AudioSource::isPlaying() const {
    if (voice_ < 0) return false;
    AudioSystem* sys = system();
    return sys && sys->backend().isPlaying(voice_);
}

float AudioSource::time() const {
    if (!isPlaying() || !clip) return 0;
    // Three seconds at pitch 2 make 6 clip seconds: position 2 in a looping 4-second clip, 4 in
    // one that does not loop.
    const double played = (engine().time().realtimeSinceStartup - startedAt_) * playedPitch_;
    const double length = clip->length();
    return static_cast<float>(loop && length > 0 ? std::fmod(played, length) : std::min(played, length));
}

void AudioSource::awake() {
    prepare();
}

void AudioSource::prepare() {
    AudioSystem* sys = system();
    if (sys && clip) sys->backend().expect(*clip, sys->sourcePath(gameObject()));
}

// Runs at each enabling, so a source switched off and on again restarts its clip.
void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    if (voice_ < 0) return;
    if (AudioSystem* sys = system()) {
        sys->backend().closeVoice(voice_);
        sys->removeSource(*this);
    }
    // Marks the voice as gone, so a second call returns early.
    voice_ = -1;
}

} // namespace platform
