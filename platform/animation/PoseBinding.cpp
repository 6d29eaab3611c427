/*
 * Maps clip tracks onto live transforms and moves poses between them and flat buffers indexed by
 * target. bindClip comes first and gives each distinct object one target, however many tracks or
 * clips move it. Buffers are then sized with resize, filled by fillRest, fillCurrent or sample,
 * mixed by blend, and written back by apply or applySampled. Binding another clip can add targets,
 * so buffers and masks must be resized afterwards.
 */
#include "platform/animation/PoseBinding.hpp"

#include <algorithm>

namespace platform {

namespace {
// A channel counts as animated when it has keys: position and scale without rotation give 1 | 4 =
// 5.
std::uint8_t channelsOf(const ClipTrack& track) {
    std::uint8_t ch = 0;
    if (!track.position.empty()) ch |= kChannelPosition;
    if (!track.rotation.empty()) ch |= kChannelRotation;
    if (!track.scale.empty()) ch |= kChannelScale;
    return ch;
}
} // namespace

void PoseBinding::reset() {
    // Bindings stay with their track lists' room for the next binds.
    targets_.clear();
    for (std::size_t i = 0; i < clipCount_; ++i)
        clips_[i].targetOfTrack.clear();
    clipCount_ = 0;
}

// A track adds at most one target, so the sum of all track counts is an upper bound for targets_.
// Null clips need no room.
void PoseBinding::reserve(const std::vector<const AnimationClip*>& clips) {
    std::size_t tracks = 0;
    if (clips_.size() < clips.size()) clips_.resize(clips.size());
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const std::size_t n = clips[i] ? clips[i]->tracks.size() : 0;
        clips_[i].targetOfTrack.reserve(n);
        tracks += n;
    }
    targets_.reserve(tracks);
}

void PoseBinding::reserve(Buffer& b, std::size_t targets) {
    b.position.reserve(targets);
    b.rotation.reserve(targets);
    b.scale.reserve(targets);
}

// Returns the object's existing target or adds one. Rest values are read only when it is added, so
// binding has to happen while the object still holds its rest pose; a later clip on the same
// object keeps the first values.
int PoseBinding::targetFor(Transform& t) {
    GameObject* o = &t.gameObject();
    for (std::size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].object.get() == o) return static_cast<int>(i);
    Target target;
    target.object = o;
    target.restPosition = t.localPosition();
    target.restRotation = t.localRotation();
    target.restScale = t.localScale();
    targets_.push_back(target);
    return static_cast<int>(targets_.size() - 1);
}

int PoseBinding::bindClip(GameObject& root, const AnimationClip& clip,
                          const std::function<void(std::string_view)>& missing) {
    // Matched by clip alone, not by root, so a change of root needs reset first.
    for (std::size_t i = 0; i < clipCount_; ++i)
        if (clips_[i].clip == &clip) return static_cast<int>(i);
    if (clipCount_ == clips_.size()) clips_.emplace_back();
    ClipBinding& b = clips_[clipCount_];
    b.clip = &clip;
    b.targetOfTrack.clear();
    for (const ClipTrack& track : clip.tracks) {
        // An empty path means the root itself.
        Transform* t = track.path.empty() ? &root.transform() : root.transform().find(track.path);
        if (!t) {
            if (missing) missing(track.path);
            // The -1 keeps this list parallel to clip.tracks, which sampling indexes with the same
            // i.
            b.targetOfTrack.push_back(-1);
            continue;
        }
        const int ti = targetFor(*t);
        // Channels build up over every bound clip; apply later writes this union.
        targets_[static_cast<std::size_t>(ti)].channels |= channelsOf(track);
        b.targetOfTrack.push_back(ti);
    }
    return static_cast<int>(clipCount_++);
}

// Adds to what the mask already holds, so several clips can be merged into one mask; start from an
// empty mask for a fresh set. Targets new to the mask begin at 0.
void PoseBinding::addChannelsOf(int clipBinding, std::vector<std::uint8_t>& mask) const {
    mask.resize(targets_.size(), 0);
    const ClipBinding& b = clips_[static_cast<std::size_t>(clipBinding)];
    for (std::size_t i = 0; i < b.targetOfTrack.size(); ++i) {
        const int ti = b.targetOfTrack[i];
        if (ti < 0) continue;
        mask[static_cast<std::size_t>(ti)] |= channelsOf(b.clip->tracks[i]);
    }
}

void PoseBinding::resize(Buffer& b) const {
    b.position.resize(targets_.size());
    b.rotation.resize(targets_.size());
    b.scale.resize(targets_.size());
}

void PoseBinding::fillRest(Buffer& b) const {
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        b.position[i] = targets_[i].restPosition;
        b.rotation[i] = targets_[i].restRotation;
        b.scale[i] = targets_[i].restScale;
    }
}

void PoseBinding::fillCurrent(Buffer& b) const {
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        // A destroyed object gets its rest values, so the buffer holds a defined pose at every
        // index; write skips that target anyway.
        if (GameObject* o = targets_[i].object.get()) {
            b.position[i] = o->transform().localPosition();
            b.rotation[i] = o->transform().localRotation();
            b.scale[i] = o->transform().localScale();
        } else {
            b.position[i] = targets_[i].restPosition;
            b.rotation[i] = targets_[i].restRotation;
            b.scale[i] = targets_[i].restScale;
        }
    }
}

// Channels the clip does not animate keep what the buffer held, so fill it beforehand if they will
// be read. When two tracks share a target and channel, the later one wins.
void PoseBinding::sample(int clipBinding, float time, Buffer& b) const {
    const ClipBinding& cb = clips_[static_cast<std::size_t>(clipBinding)];
    for (std::size_t i = 0; i < cb.targetOfTrack.size(); ++i) {
        const int ti = cb.targetOfTrack[i];
        if (ti < 0) continue;
        const ClipTrack& track = cb.clip->tracks[i];
        const auto t = static_cast<std::size_t>(ti);
        if (!track.position.empty()) b.position[t] = track.samplePosition(time);
        if (!track.rotation.empty()) b.rotation[t] = track.sampleRotation(time);
        if (!track.scale.empty()) b.scale[t] = track.sampleScale(time);
    }
}

void PoseBinding::sample(int clipBinding, float time, Buffer& b, ClipSampleCache* cache) const {
    const ClipBinding& cb = clips_[static_cast<std::size_t>(clipBinding)];
    // The cache returns null when it is full, and the clip is then sampled directly with the same
    // result.
    const TrackSample* samples = cache ? cache->find(*cb.clip, time) : nullptr;
    if (!samples) {
        sample(clipBinding, time, b);
        return;
    }
    for (std::size_t i = 0; i < cb.targetOfTrack.size(); ++i) {
        const int ti = cb.targetOfTrack[i];
        if (ti < 0) continue;
        const ClipTrack& track = cb.clip->tracks[i];
        const auto t = static_cast<std::size_t>(ti);
        // Samples are stored for every track, including those bound to nothing, so they are
        // indexed by track and not by target.
        if (!track.position.empty()) b.position[t] = samples[i].position;
        if (!track.rotation.empty()) b.rotation[t] = samples[i].rotation;
        if (!track.scale.empty()) b.scale[t] = samples[i].scale;
    }
}

// A weight of 0 or less leaves the pose alone and one above 1 counts as 1. At w = 0.25 a position
// of 2 moves toward 6 as 2 + (6 - 2) * 0.25 = 3. The mask keeps out channels for which the other
// buffer has no meaningful value, and must cover every target.
void PoseBinding::blend(Buffer& into, const Buffer& other, float w, const std::vector<std::uint8_t>* mask) {
    if (w <= 0) return;
    if (w > 1) w = 1;
    for (std::size_t i = 0; i < into.position.size(); ++i) {
        const std::uint8_t m = mask ? (*mask)[i] : 0xff;
        if (m & kChannelPosition) into.position[i] += (other.position[i] - into.position[i]) * w;
        if (m & kChannelRotation) into.rotation[i] = math::slerp(into.rotation[i], other.rotation[i], w);
        if (m & kChannelScale) into.scale[i] += (other.scale[i] - into.scale[i]) * w;
    }
}

// The destination must already have at least the source's size, as std::copy does not grow it.
void PoseBinding::copy(Buffer& into, const Buffer& from) {
    std::copy(from.position.begin(), from.position.end(), into.position.begin());
    std::copy(from.rotation.begin(), from.rotation.end(), into.rotation.begin());
    std::copy(from.scale.begin(), from.scale.end(), into.scale.begin());
}

// Each setter is called only when the value differs, so a pose that holds still causes no
// transform changes.
void PoseBinding::write(std::size_t i, std::uint8_t channels, const Buffer& b) const {
    GameObject* o = targets_[i].object.get();
    if (!o) return;
    Transform& t = o->transform();
    if ((channels & kChannelPosition) && t.localPosition() != b.position[i])
        t.setLocalPosition(b.position[i]);
    if ((channels & kChannelRotation) && t.localRotation() != b.rotation[i])
        t.setLocalRotation(b.rotation[i]);
    if ((channels & kChannelScale) && t.localScale() != b.scale[i]) t.setLocalScale(b.scale[i]);
}

// Writes each channel that some bound clip animates, even if the clip sampled last does not, so
// all of those must hold valid values in the buffer.
void PoseBinding::apply(const Buffer& b) const {
    for (std::size_t i = 0; i < targets_.size(); ++i)
        write(i, targets_[i].channels, b);
}

void PoseBinding::applySampled(int clipBinding, const Buffer& b) const {
    // Track by track; a target two tracks share is written at the first and found unchanged at the
    // second, as the buffer already holds its final values.
    const ClipBinding& cb = clips_[static_cast<std::size_t>(clipBinding)];
    // The channels come from this clip's track, not from the target's union: others may hold stale
    // values in the buffer after sampling one clip.
    for (std::size_t i = 0; i < cb.targetOfTrack.size(); ++i)
        if (const int ti = cb.targetOfTrack[i]; ti >= 0)
            write(static_cast<std::size_t>(ti), channelsOf(cb.clip->tracks[i]), b);
}

} // namespace platform
