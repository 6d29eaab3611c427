#pragma once
// Handles to running tweens and sequences. A handle is the tween's slot and serial number: it reads
// inactive once the tween is killed, completed with auto-kill, or its storage recycled, and every
// call on an inactive handle does nothing (killing a finished tween is harmless). Handles are cheap
// values; keep them across frames instead of pointers.
//
// Settings chain and take effect when made before the tween's first update (the frame after it was
// started), which is how callers write them: tw::move(t, to, 1).setEase(Ease::OutBack).setLoops(-1).

#include "platform/tween/Ease.hpp"
#include "platform/tween/LoopType.hpp"

#include <cstdint>
#include <functional>

namespace platform {

class Component;
class GameObject;
class TweenManager;

namespace detail {

struct TweenState;

/// Controls shared by tweens and sequences; Self is the handle type the setters return.
template <class Self>
class BasicTweenHandle {
public:
    /// Alive: not killed, not recycled. A completed tween without auto-kill stays active.
    bool isActive() const;
    /// Active, not complete and not paused (a tween waiting out its start delay is playing).
    bool isPlaying() const;
    bool isComplete() const;
    /// Seconds played since the start delay ended, every loop included.
    float elapsed() const;
    /// Length of one loop (a sequence: the span of its items), start delay excluded.
    float duration() const;
    int completedLoops() const;

    /// Stops the tween at once; with `complete` it first jumps to its end and calls back.
    void kill(bool complete = false) const;
    /// Jumps to the end state (the end of the current loop for endless loops) and calls onComplete;
    /// an auto-kill tween is then gone. Does nothing on a tween inside a sequence.
    void complete() const;
    void pause() const;
    void play() const;

    /// Curve, with the back overshoot / elastic amplitude / flash count and the elastic period.
    Self& setEase(Ease e, float overshootOrAmplitude = ease::kUnset, float period = ease::kUnset);
    /// Number of cycles (-1 forever; 0 and 1 both play once) and how each new cycle starts.
    Self& setLoops(int loops, LoopType type = LoopType::Restart);
    /// Seconds to wait before the first cycle; start values are taken when it ends.
    Self& setDelay(float seconds);
    /// The end value is an offset from the start value.
    Self& setRelative(bool relative = true);
    /// Discard the tween when it completes (the default); otherwise it stays, complete, until killed.
    Self& setAutoKill(bool autoKill = true);
    /// Allow the storage to be reused once the tween is discarded.
    Self& setRecyclable(bool recyclable = true);
    /// Advance on real time, ignoring the time scale.
    Self& setUpdate(bool unscaled);
    /// What kill-by-target matches; transform tweens target their Transform, colour tweens their
    /// Material, value tweens and sequences nothing until set.
    Self& setTarget(const void* target);
    /// Ends the tween quietly (no callbacks) once the object or component is removed. Transform tweens
    /// are always tied to the transform's object. Unlinked tweens end when a scene load replaces the
    /// scene; a tween linked to an object that survives the load survives with it.
    Self& setLink(const GameObject& owner);
    Self& setLink(const Component& owner);
    /// Called after the value changed, every update.
    Self& onUpdate(std::function<void()> fn);
    /// Called once when the last cycle ends (or on complete()).
    Self& onComplete(std::function<void()> fn);

    bool operator==(const BasicTweenHandle&) const = default;

protected:
    BasicTweenHandle() = default;
    BasicTweenHandle(TweenManager* m, std::uint32_t slot, std::uint32_t serial)
        : manager_(m), slot_(slot), serial_(serial) {}
    Self& self() { return static_cast<Self&>(*this); }
    TweenState* state() const;

    friend class platform::TweenManager;
    TweenManager* manager_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t serial_ = 0;
};

} // namespace detail

/// A single tween (move, rotation, scale, jump, colour, value or delayed call).
class TweenHandle : public detail::BasicTweenHandle<TweenHandle> {
public:
    TweenHandle() = default;

private:
    friend class TweenManager;
    friend class SequenceHandle;
    TweenHandle(TweenManager* m, std::uint32_t slot, std::uint32_t serial)
        : BasicTweenHandle(m, slot, serial) {}
};

/// A timeline of tweens, intervals and callbacks that plays, loops and eases as one tween. Items are
/// added before the sequence first updates (the frame after it was made), each with its own settings
/// (delay, loops, curve) already made, since its span on the timeline is taken when it is added. A
/// tween added to a sequence is driven by it from then on and restarts inside it; endless loops play
/// once there. Restart loops put every item back to its start; yoyo loops play the items backwards;
/// incremental loops let every item take its start values afresh, so relative items carry on.
class SequenceHandle : public detail::BasicTweenHandle<SequenceHandle> {
public:
    SequenceHandle() = default;
    /// The same sequence as a plain tween handle (for fields that hold either).
    operator TweenHandle() const { return TweenHandle(manager_, slot_, serial_); }

    /// Adds the tween at the end of the timeline.
    SequenceHandle& append(const TweenHandle& t);
    /// Adds the tween at the start time of the item added last, so both play together.
    SequenceHandle& join(const TweenHandle& t);
    /// Adds the tween at `at` seconds from the sequence's start.
    SequenceHandle& insert(float at, const TweenHandle& t);
    /// Adds a pause at the end of the timeline.
    SequenceHandle& appendInterval(float seconds);
    /// Calls `fn` when playback passes the end of the timeline as it stands now.
    SequenceHandle& appendCallback(std::function<void()> fn);
    /// Calls `fn` when playback passes `at` seconds.
    SequenceHandle& insertCallback(float at, std::function<void()> fn);

private:
    friend class TweenManager;
    SequenceHandle(TweenManager* m, std::uint32_t slot, std::uint32_t serial)
        : BasicTweenHandle(m, slot, serial) {}
};

} // namespace platform
