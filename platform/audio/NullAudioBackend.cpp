/*
 * Stands in for a sound device by keeping a table of voices and a log of plays. `play` fills in a
 * voice's start, length and volume and appends a record; `isPlaying` later works out from the
 * engine's real time whether that sound would still be heard. Nothing is updated in between, so a
 * voice that has run out keeps its `playing` flag. Voice numbers index the table, and numbers
 * outside it are ignored or answered with 0 or false.
 */
#include "platform/audio/NullAudioBackend.hpp"

#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioFileInfo.hpp"
#include "platform/core/Engine.hpp"

namespace platform {

// A session's first plays should not each grow the log.
NullAudioBackend::NullAudioBackend(Engine& engine) : engine_(engine) {
    plays_.reserve(2 * kPlaysKept); // the most it holds before dropping the older half
    // Room for the voices of a busy scene, so that the first overlapping sounds open theirs in place.
    voices_.reserve(128);
}

// The set compares string views directly, so looking up a known name builds no string; a new name
// is copied once.
std::string_view NullAudioBackend::keep(std::string_view name) {
    auto it = names_.find(name);
    if (it == names_.end()) it = names_.emplace(name).first;
    return *it;
}

// Copies the matching records, so the result survives later trimming of the log, though its names
// still belong to the back-end.
std::vector<PlayRecord> NullAudioBackend::playsOf(std::string_view clip) const {
    std::vector<PlayRecord> out;
    for (const PlayRecord& r : plays_)
        if (r.clip == clip) out.push_back(r);
    return out;
}

float NullAudioBackend::voiceVolume(int voice) const {
    return voice >= 0 && voice < static_cast<int>(voices_.size())
               ? voices_[static_cast<std::size_t>(voice)].volume
               : 0;
}

// Reads the length and format without attaching any sample data to the clip; the length is what
// times its plays.
bool NullAudioBackend::prepare(AudioClip& clip, std::span<const unsigned char> bytes, std::string& error) {
    AudioFileInfo info;
    if (!readAudioFileInfo(bytes, info, error)) return false;
    clip.setInfo(info.length, info.frequency, info.channels);
    return true;
}

// Stores both names ahead of time, so that the first play of this pair finds them and allocates no
// copies.
void NullAudioBackend::expect(const AudioClip& clip, std::string_view source) {
    keep(clip.path());
    keep(source);
}

// Reuses the lowest closed slot before growing the table, so voice numbers stay small. The slot is
// reset, so nothing of its previous owner shows.
int NullAudioBackend::openVoice() {
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].open) {
            voices_[i] = Voice{};
            voices_[i].open = true;
            return static_cast<int>(i);
        }
    voices_.push_back(Voice{});
    voices_.back().open = true;
    return static_cast<int>(voices_.size() - 1);
}

void NullAudioBackend::closeVoice(int voice) {
    // The slot is cleared but not erased, because erasing it would renumber the voices after it.
    if (voice >= 0 && voice < static_cast<int>(voices_.size()))
        voices_[static_cast<std::size_t>(voice)] = Voice{};
}

void NullAudioBackend::play(int voice, const AudioClip& clip, float volume, float pitch, bool loop,
                            std::string_view source) {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return;
    const double now = engine_.time().realtimeSinceStartup;
    Voice& v = voices_[static_cast<std::size_t>(voice)];
    v.playing = true;
    v.loop = loop;
    v.startedAt = now;
    // A 3-second clip at pitch 2 lasts 1.5 seconds. A pitch of 0 or less gives 0, so such a play
    // counts as over at once unless it loops.
    v.duration = pitch > 0 ? clip.length() / pitch : 0;
    v.volume = volume;
    // Dropping the older half at twice the bound keeps the cost of a play constant on average.
    if (plays_.size() >= 2 * kPlaysKept)
        plays_.erase(plays_.begin(), plays_.begin() + static_cast<std::ptrdiff_t>(kPlaysKept));
    // At 8192 records the oldest 4096 have just been dropped, so this one becomes number 4097.
    // `playCount_` is not reduced by that.
    plays_.push_back(
        {keep(clip.path()), keep(source), volume, pitch, loop, now, engine_.time().frameCount, voice});
    ++playCount_;
}

void NullAudioBackend::stop(int voice) {
    if (voice >= 0 && voice < static_cast<int>(voices_.size()))
        voices_[static_cast<std::size_t>(voice)].playing = false;
}

void NullAudioBackend::setVolume(int voice, float volume) {
    if (voice >= 0 && voice < static_cast<int>(voices_.size()))
        voices_[static_cast<std::size_t>(voice)].volume = volume;
}

bool NullAudioBackend::isPlaying(int voice) const {
    if (voice < 0 || voice >= static_cast<int>(voices_.size())) return false;
    const Voice& v = voices_[static_cast<std::size_t>(voice)];
    if (!v.playing) return false;
    return v.loop || engine_.time().realtimeSinceStartup - v.startedAt < v.duration;
}

} // namespace platform
