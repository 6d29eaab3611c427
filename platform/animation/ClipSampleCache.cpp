#include "platform/animation/ClipSampleCache.hpp"

#include <cstring>

namespace platform {

// Both lists get their whole room at once, so the walk never grows them.
ClipSampleCache::ClipSampleCache() {
    entries_.reserve(kMostEntries);
    samples_.reserve(kMostSamples);
}

void ClipSampleCache::clear() {
    entries_.clear();
    samples_.clear();
    last_ = 0;
}

void ClipSampleCache::sampleTracks(const AnimationClip& clip, float time, TrackSample* out) {
    for (std::size_t i = 0; i < clip.tracks.size(); ++i) {
        const ClipTrack& track = clip.tracks[i];
        if (!track.position.empty()) out[i].position = track.samplePosition(time);
        if (!track.rotation.empty()) out[i].rotation = track.sampleRotation(time);
        if (!track.scale.empty()) out[i].scale = track.sampleScale(time);
    }
}

const TrackSample* ClipSampleCache::find(const AnimationClip& clip, float time) {
    // Times are told apart by their bits: the same bits sample the same values, and -0 or NaN
    // cannot pass for another time.
    auto bitsOf = [](float f) {
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    const std::uint32_t bits = bitsOf(time);
    auto same = [&](const Entry& e) { return e.clip == &clip && bitsOf(e.time) == bits; };
    if (last_ < entries_.size() && same(entries_[last_])) return samples_.data() + entries_[last_].first;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (same(entries_[i])) {
            last_ = i;
            return samples_.data() + entries_[i].first;
        }
    const std::size_t tracks = clip.tracks.size();
    if (entries_.size() == kMostEntries || samples_.size() + tracks > kMostSamples) return nullptr;
    const std::size_t first = samples_.size();
    samples_.resize(first + tracks);
    sampleTracks(clip, time, samples_.data() + first);
    last_ = entries_.size();
    entries_.push_back({&clip, time, first});
    return samples_.data() + first;
}

} // namespace platform
