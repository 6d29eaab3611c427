#pragma once
// Plays nothing and records the recent plays, for headless runs and tests. A voice counts as playing
// from its play until its clip would have ended (real time, at its pitch), for ever if it loops,
// or until stopped. The record keeps at least the last kPlaysKept plays, so a headless run of any
// length stays in bounded memory; playCount() counts every play since the last clearPlays(). The
// record names clips and sources by views of one copy of each name kept by the back-end, so
// recording a play in steady state allocates nothing.

#include "platform/audio/AudioBackend.hpp"

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Engine;

struct PlayRecord {
    std::string_view clip;   ///< asset path; lives as long as the back-end
    std::string_view source; ///< path of the playing object; lives as long as the back-end
    float volume = 1;        ///< 0 when muted
    float pitch = 1;
    bool loop = false;
    double time = 0; ///< real seconds since start
    std::uint64_t frame = 0;
    int voice = -1;
};

class NullAudioBackend : public AudioBackend {
public:
    explicit NullAudioBackend(Engine& engine);

    static constexpr std::size_t kPlaysKept = 4096;

    /// The recent plays, oldest first (at least the last kPlaysKept of them).
    const std::vector<PlayRecord>& plays() const { return plays_; }
    std::uint64_t playCount() const { return playCount_; }
    /// Forgets the plays; the names they used stay kept for later plays.
    void clearPlays() {
        plays_.clear();
        playCount_ = 0;
    }
    /// Plays of one clip path, in order.
    std::vector<PlayRecord> playsOf(std::string_view clip) const;
    /// The volume a voice plays at now (after later volume changes).
    float voiceVolume(int voice) const;

    bool prepare(AudioClip& clip, std::span<const unsigned char> bytes, std::string& error) override;
    int openVoice() override;
    void closeVoice(int voice) override;
    void expect(const AudioClip& clip, std::string_view source) override;
    void play(int voice, const AudioClip& clip, float volume, float pitch, bool loop,
              std::string_view source) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    bool isPlaying(int voice) const override;

private:
    struct Voice {
        bool open = false;
        bool playing = false;
        bool loop = false;
        double startedAt = 0;
        double duration = 0;
        float volume = 0;
    };
    /// The kept copy of `name`, made on its first use.
    std::string_view keep(std::string_view name);

    Engine& engine_;
    std::vector<Voice> voices_;
    std::set<std::string, std::less<>> names_; // nodes never move, so views of them stay good
    std::vector<PlayRecord> plays_;
    std::uint64_t playCount_ = 0;
};

} // namespace platform
