#pragma once
// The values of a clip's tracks at one clip-local time, kept for the rest of one walk of the
// players. Copies spawned together play their clip in step, so a crowd of them asks for the same
// few (clip, time) pairs every frame: each pair is sampled once, and the others take its values,
// which are the very values sampling would give. Valid only while no clip changes: the walk drops
// everything at its start and whenever an animation event has run code that could edit a clip.

#include "platform/animation/AnimationClip.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

/// One track's sampled channels (only those the track animates are meaningful).
struct TrackSample {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};

class ClipSampleCache {
public:
    ClipSampleCache();
    /// The samples of every track of `clip` at clip-local `time`, in track order; null when the
    /// cache is full, and the caller samples for itself.
    const TrackSample* find(const AnimationClip& clip, float time);
    void clear();

    /// Samples every track of `clip` at `time` into `out` (clip.tracks.size() entries).
    static void sampleTracks(const AnimationClip& clip, float time, TrackSample* out);

private:
    struct Entry {
        const AnimationClip* clip = nullptr;
        float time = 0;
        std::size_t first = 0; ///< index of its first track in samples_
    };
    // A crowd's copies share a handful of pairs; beyond these the players sample as they would alone.
    static constexpr std::size_t kMostEntries = 64;
    static constexpr std::size_t kMostSamples = 1024;
    std::vector<Entry> entries_;
    std::vector<TrackSample> samples_;
    std::size_t last_ = 0; ///< the entry found last: neighbours in the walk are often in step
};

} // namespace platform
