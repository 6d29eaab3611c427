/*
 * Turns a scene's list of sound records into audio sources and drives them by name and volume. The
 * field traits read and write the records, awake gives each one a source set up from it, and Play
 * and the two mute operations act through those sources. The record keeps the configured volume
 * while the source holds the current one, which is what lets muting be undone. Records without a
 * source are skipped.
 */
#include "game/meta/AudioManager.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"

platform::Ref<AudioManager> AudioManager::instance;

void platform::FieldTraits<Sound>::read(const Json& j, Sound& v, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("a sound is {\"name\": ..., \"clip\": path, \"volume\": v, \"pitch\": p}");
        return;
    }
    // A key left out keeps the value already in v, which for a fresh record is volume 1 and pitch
    // 1.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "name")
            FieldTraits<std::string>::read(it.value(), v.name, ctx);
        else if (key == "clip")
            FieldTraits<AssetRef<AudioClip>>::read(it.value(), v.clip, ctx);
        else if (key == "volume")
            FieldTraits<float>::read(it.value(), v.volume, ctx);
        else if (key == "pitch")
            FieldTraits<float>::read(it.value(), v.pitch, ctx);
        else
            ctx.error("unknown key \"" + key + "\" of a sound");
    }
    if (v.name.empty()) ctx.error("a sound needs a \"name\"");
}

platform::Json platform::FieldTraits<Sound>::write(const Sound& v, WriteContext& ctx) {
    return {{"name", v.name}, {"clip", ctx.assetRef(v.clip.get())}, {"volume", v.volume}, {"pitch", v.pitch}};
}

void AudioManager::reflect(platform::TypeBuilder<AudioManager>& t) {
    t.requiredField("sounds", &AudioManager::sounds)
        .op("Play", &AudioManager::playNamed)
        .op("closeSounds", &AudioManager::closeSounds)
        .op("openSounds", &AudioManager::openSounds);
}

void AudioManager::awake() {
    // A copy that loses the claim must return before the loop, otherwise it would build a second
    // set of sources.
    if (!platform::claimPersistentSingleton(instance, this)) return;
    for (Sound& s : sounds) {
        auto& source = gameObject().addComponent<platform::AudioSource>();
        source.playOnAwake = false;
        source.clip = s.clip;
        source.volume = s.volume;
        source.pitch = s.pitch;
        source.loop = s.name == kMusicName;
        s.source = &source;
    }
}

void AudioManager::Play(std::string_view name) {
    for (Sound& s : sounds)
        if (s.name == name) {
            if (platform::AudioSource* source = s.source.get()) source->play();
            return;
        }
}

void AudioManager::closeSounds() {
    // Muting changes only the volume and stops nothing, so a looping theme keeps its place. A
    // record of 0.8 goes to 0 here and openSounds puts 0.8 back from the record. Play leaves the
    // volume alone, so a sound started while muted stays silent.
    for (Sound& s : sounds)
        if (platform::AudioSource* source = s.source.get()) source->volume = 0;
}

void AudioManager::openSounds() {
    for (Sound& s : sounds)
        if (platform::AudioSource* source = s.source.get()) source->volume = s.volume;
}

AudioManager* AudioManager::find() {
    if (AudioManager* a = instance.get()) return a;
    platform::Engine* engine = platform::Engine::currentOrNull();
    return engine ? engine->findObjectOfType<AudioManager>() : nullptr;
}

void AudioManager::playSound(std::string_view name) {
    if (AudioManager* a = find()) a->Play(name);
}
