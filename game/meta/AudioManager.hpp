#pragma once
// Plays the game's sounds by name. Each `Sound` record gets its own audio source on the manager's
// object when the manager is created; "Main Theme" loops. The first manager survives scene loads
// with its sources and mute state; a later copy arriving with a scene removes its own object.

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class AudioSource;
}

struct Sound {
    std::string name;
    platform::AssetRef<platform::AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    platform::Ref<platform::AudioSource> source;
};

/// In a scene: {"name": "coin", "clip": "audio/game/coin.wav", "volume": 0.8, "pitch": 1}. The
/// source is made at run time and is never read from or copied into a file.
template <>
struct platform::FieldTraits<Sound> {
    static std::string typeName() { return "sound"; }
    static void read(const Json& j, Sound& v, LoadContext& ctx);
    static Json write(const Sound& v, WriteContext& ctx);
    static void copy(const Sound& s, Sound& d, CloneContext&) {
        d.name = s.name;
        d.clip = s.clip;
        d.volume = s.volume;
        d.pitch = s.pitch;
        d.source = nullptr;
    }
};

class AudioManager : public platform::Component {
public:
    std::vector<Sound> sounds;

    static platform::Ref<AudioManager> instance;
    static constexpr const char* kMusicName = "Main Theme";

    static void reflect(platform::TypeBuilder<AudioManager>& t);

    void awake() override;

    /// Plays the first record named exactly `name` from its start; an unknown name plays nothing.
    void Play(std::string_view name);
    /// `Play` as scenes bind it.
    void playNamed(const std::string& name) { Play(name); }
    void closeSounds();
    void openSounds();

    /// The audio manager callers play through: `instance`, else any live one in the scene.
    static AudioManager* find();
    /// Plays `name` on that manager, if there is one.
    static void playSound(std::string_view name);
};
