/*
 * Makes an engine able to play sounds by registering the source component, adding the audio
 * subsystem and routing clip loading through it.
 */
#include "platform/audio/AudioModule.hpp"

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/core/Engine.hpp"

namespace platform {

void installAudio(Engine& engine, const AudioOptions& options) {
    // A repeated call changes nothing, so the first call's options stay in force.
    if (engine.subsystem<AudioSystem>()) return;
    engine.registry().component<AudioSource>("AudioSource");
    AudioSystem& audio = engine.addSubsystem<AudioSystem>(engine, options.null);
    // The loader holds a reference to the subsystem, which must outlive it.
    engine.assets().registerLoader<AudioClip>(
        [&audio](AssetStore& store, const std::string& path, std::vector<LoadError>& errors) {
            return audio.loadClip(store, path, errors);
        });
}

} // namespace platform
