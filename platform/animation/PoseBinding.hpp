#pragma once
// The link between clips and the transforms they move, shared by the Animator and the legacy
// Animation player. Binding resolves each track's path under the animated object once and records
// the channel's rest value; sampling and blending then work on flat buffers with no lookups and no
// allocation.

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/ClipSampleCache.hpp"
#include "platform/core/GameObject.hpp"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

enum PoseChannel : std::uint8_t { kChannelPosition = 1, kChannelRotation = 2, kChannelScale = 4 };

class PoseBinding {
public:
    struct Buffer {
        std::vector<Vec3> position;
        std::vector<Quat> rotation;
        std::vector<Vec3> scale;
    };

    void reset();
    /// Room for binding these clips (and buffers for their targets) without growing any list.
    void reserve(const std::vector<const AnimationClip*>& clips);
    static void reserve(Buffer& b, std::size_t targets);
    /// Binds a clip's tracks under `root`; returns the binding's index (the same clip binds once).
    /// Tracks whose path names nothing are skipped and reported through `missing`.
    int bindClip(GameObject& root, const AnimationClip& clip,
                 const std::function<void(std::string_view path)>& missing);
    std::size_t targetCount() const { return targets_.size(); }
    /// Asks for the binding's lists ahead of their use.
    void prefetch() const {
        __builtin_prefetch(targets_.data());
        __builtin_prefetch(clips_.data());
    }
    /// Channels a bound clip animates, per target.
    void addChannelsOf(int clipBinding, std::vector<std::uint8_t>& mask) const;

    void resize(Buffer& b) const;
    /// Every target's rest values (what it held when first bound).
    void fillRest(Buffer& b) const;
    /// Every target's present local values.
    void fillCurrent(Buffer& b) const;
    /// Overwrites the channels the clip animates with their values at clip-local `time`.
    void sample(int clipBinding, float time, Buffer& b) const;
    /// The same, taking the clip's values at that time from `cache` (when given) if another player
    /// has sampled them already in this walk.
    void sample(int clipBinding, float time, Buffer& b, ClipSampleCache* cache) const;
    /// into := lerp(into, other, w) for every channel, or only those in `mask` when given.
    static void blend(Buffer& into, const Buffer& other, float w,
                      const std::vector<std::uint8_t>* mask = nullptr);
    static void copy(Buffer& into, const Buffer& from);
    /// Writes the animated channels to the live targets, leaving unchanged ones untouched.
    void apply(const Buffer& b) const;
    /// Writes only the channels one bound clip animates: after `sample` of that clip alone, the
    /// same as filling the buffer with the present values first and applying it all, without
    /// reading every target.
    void applySampled(int clipBinding, const Buffer& b) const;

private:
    struct Target {
        Ref<GameObject> object;
        Vec3 restPosition{0};
        Quat restRotation{1, 0, 0, 0};
        Vec3 restScale{1};
        std::uint8_t channels = 0;
    };
    struct ClipBinding {
        const AnimationClip* clip = nullptr;
        std::vector<int> targetOfTrack; ///< -1 for a track whose path names nothing
    };
    int targetFor(Transform& t);
    void write(std::size_t target, std::uint8_t channels, const Buffer& b) const;

    std::vector<Target> targets_;
    std::vector<ClipBinding> clips_; ///< the first clipCount_ are bound; the rest wait with their room
    std::size_t clipCount_ = 0;
};

} // namespace platform
