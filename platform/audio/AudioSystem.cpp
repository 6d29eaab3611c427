/*
 * Picks the back-end once at construction and then serves as the meeting point of clips, sources
 * and voices. A clip's file goes through the store and the chosen back-end's `prepare`, so it is
 * in the form that back-end plays. Registered sources are walked in `advance`, which passes
 * changed volumes on to their voices.
 */
#include "platform/audio/AudioSystem.hpp"

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/MixerAudioBackend.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SceneLoader.hpp"

#include <algorithm>

namespace platform {

AudioSystem::AudioSystem(Engine& engine, bool null) : engine_(engine) {
    if (!null) {
        auto mixer = std::make_unique<MixerAudioBackend>();
        if (mixer->isOpen()) {
            backend_ = std::move(mixer);
        } else {
            log::warning("audio: " + mixer->openError() + "; sounds are recorded, not played");
        }
    }
    // Reached both when recording was asked for and when the mixer did not open, so `backend_` is
    // set from here on. A non-null `recorder_` is what `real()` reads as no device.
    if (!backend_) {
        auto rec = std::make_unique<NullAudioBackend>(engine);
        recorder_ = rec.get();
        backend_ = std::move(rec);
    }
    // Pooled sounding objects (a shooting crowd's shots) register by the hundred.
    sources_.reserve(256);
}

AudioSystem::~AudioSystem() = default;

std::unique_ptr<Asset> AudioSystem::loadClip(AssetStore& store, const std::string& path,
                                             std::vector<LoadError>& errors) {
    std::string bytes;
    if (!store.readText(path, bytes, errors)) return nullptr;
    auto clip = std::make_unique<AudioClip>();
    std::string error;
    const std::span<const unsigned char> data(reinterpret_cast<const unsigned char*>(bytes.data()),
                                              bytes.size());
    // `data` only views the local `bytes`, so a back-end must finish with the file's contents
    // before `prepare` returns.
    if (!backend_->prepare(*clip, data, error)) {
        errors.push_back({path, "", "", error});
        return nullptr;
    }
    return clip;
}

std::string_view AudioSystem::sourcePath(const GameObject& source) {
    source.writePath(sourcePath_);
    return sourcePath_;
}

// Adding a source twice keeps one entry. The list holds plain pointers, so a source must be
// removed before it is destroyed.
void AudioSystem::addSource(AudioSource& s) {
    if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::removeSource(AudioSource& s) {
    std::erase(sources_, &s);
}

void AudioSystem::advance(Engine&, float, float) {
    // Volume and mute follow the fields, so a sound already playing (the music) hears a change.
    for (AudioSource* s : sources_) {
        const float v = s->effectiveVolume();
        // The back-end is called on a change only. A source without a voice passes -1, which both
        // back-ends ignore.
        if (v != s->appliedVolume_) {
            s->appliedVolume_ = v;
            backend_->setVolume(s->voice_, v);
        }
    }
}

} // namespace platform
