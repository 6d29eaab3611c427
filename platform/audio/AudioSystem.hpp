#pragma once
// Audio for one engine: the back-end (SDL_mixer, or the null one that records), the clip loader,
// and the live sources whose volume changes reach their sounds each frame. Asking for the mixer
// without a sound device logs a warning and falls back to recording.

#include "platform/audio/AudioBackend.hpp"
#include "platform/core/Subsystem.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioSource;
class Asset;
class AssetStore;
class Engine;
class GameObject;
class NullAudioBackend;
struct LoadError;

class AudioSystem : public Subsystem {
public:
    AudioSystem(Engine& engine, bool null);
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }
    /// Sounds reach a device.
    bool real() const { return recorder_ == nullptr; }
    /// The null back-end's record of plays, or null when sound is real.
    NullAudioBackend* recorder() const { return recorder_; }

    std::unique_ptr<Asset> loadClip(AssetStore& store, const std::string& path,
                                    std::vector<LoadError>& errors);

    /// The path of the playing object, written into storage the system keeps, so a play in steady
    /// state allocates nothing. Valid until the next call.
    std::string_view sourcePath(const GameObject& source);

    void addSource(AudioSource& s);
    void removeSource(AudioSource& s);
    void advance(Engine& engine, float dt, float unscaledDt) override;

private:
    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    NullAudioBackend* recorder_ = nullptr;
    std::vector<AudioSource*> sources_;
    std::string sourcePath_;
};

} // namespace platform
