#pragma once
// The tweening layer of one engine: every tween and sequence lives here and advances once a frame in
// Subsystem::advance, on game time unless a tween asks for real time. Storage is pooled: a recyclable
// tween's storage is reused once it ends, and setCapacity preallocates, so a steady stream of tweens
// allocates nothing.
//
// Timing. A tween started during a frame takes its start values and first moves on the next frame's
// advance (its start delay counts from there). Tweens created, killed or completed from callbacks
// during the advance are safe: new ones wait in a queue, killed ones are marked and skipped, and
// storage is only reused between advances.
//
// Ending. A tween whose object (the transform's object, or the object or component it is linked to)
// is removed ends quietly, without callbacks; a hidden object keeps tweening. A scene load ends
// every tween not tied to an object that survives the load.

#include "platform/core/Handle.hpp"
#include "platform/core/Math.hpp"
#include "platform/core/Subsystem.hpp"
#include "platform/tween/RotateMode.hpp"
#include "platform/tween/TweenHandle.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

class Engine;
class Material;
class Transform;

namespace detail {
struct TweenState;
}

class TweenManager : public Subsystem {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// The manager of the current engine, installed there on first use if it was not.
    static TweenManager& current();

    // ---- Starting tweens (durations in seconds; negative counts as 0) ----------------------------
    TweenHandle move(Transform& t, const Vec3& to, float duration);
    /// One world axis (0 x, 1 y, 2 z); the other axes stay free for other tweens or code.
    TweenHandle moveAxis(Transform& t, int axis, float to, float duration);
    TweenHandle localMove(Transform& t, const Vec3& to, float duration);
    TweenHandle localMoveAxis(Transform& t, int axis, float to, float duration);
    TweenHandle rotate(Transform& t, const Vec3& eulerTo, float duration, RotateMode mode = RotateMode::Fast);
    TweenHandle localRotate(Transform& t, const Vec3& eulerTo, float duration,
                            RotateMode mode = RotateMode::Fast);
    TweenHandle scale(Transform& t, const Vec3& to, float duration);
    /// Moves to `end` along `numJumps` arcs rising `jumpPower` above the straight path (world up),
    /// each arc peaking half-way through its jump, ending exactly on `end`.
    TweenHandle jump(Transform& t, const Vec3& end, float jumpPower, int numJumps, float duration);
    /// The same in parent space (the arcs rise along the parent's y).
    TweenHandle localJump(Transform& t, const Vec3& end, float jumpPower, int numJumps, float duration);
    /// A named colour property of a material. Tie it to the material's owner with setLink when the
    /// material may go away before the tween ends.
    TweenHandle color(Material& m, std::string_view property, const Color& to, float duration);
    TweenHandle valueFloat(float from, float to, float duration, std::function<void(float)> onStep);
    /// Calls `onStep` with `from` when it starts, then with every integer it passes, one at a time and
    /// in order, however far a frame moves it (so 10 to 4 reports 10, 9, ..., 4). Curves that
    /// overshoot report the integers beyond the end and back.
    TweenHandle valueInt(int from, int to, float duration, std::function<void(int)> onStep);
    /// Calls `fn` after `delay` seconds of game time (real time with setUpdate(true)).
    TweenHandle delayedCall(float delay, std::function<void()> fn);
    SequenceHandle sequence();

    // ---- Control ----------------------------------------------------------------------------------
    /// Kills every tween (sequence items included) whose target is `target`; with `complete` each
    /// first jumps to its end and calls back. Returns how many were killed.
    int killTarget(const void* target, bool complete = false);
    int killAll(bool complete = false);
    /// Makes sure storage for this many tweens and sequences exists; more is made when needed.
    void setCapacity(int tweeners, int sequences);
    void setDefaultEase(Ease e) { defaultEase_ = ease::resolve(e); }
    Ease defaultEase() const { return defaultEase_; }
    /// Whether new tweens start recyclable (off unless set).
    void setDefaultRecyclable(bool r) { defaultRecyclable_ = r; }

    // ---- State -------------------------------------------------------------------------------------
    /// Live top-level tweens and sequences, queued ones included.
    int activeCount() const;
    /// Storage units waiting for reuse, and all storage units made.
    int pooledTweeners() const { return static_cast<int>(freeTweens_.size()); }
    int pooledSequences() const { return static_cast<int>(freeSequences_.size()); }
    int storageCount() const;

    // ---- Subsystem ---------------------------------------------------------------------------------
    void advance(Engine& engine, float dt, float unscaledDt) override;
    void sceneUnloading(Engine& engine) override;

private:
    template <class>
    friend class detail::BasicTweenHandle;
    friend class SequenceHandle;
    using State = detail::TweenState;
    /// A list entry; it goes stale once its storage is freed or serves another tween.
    struct Listed {
        std::uint32_t slot;
        std::uint32_t serial;
    };

    static bool isLive(const TweenManager* m);
    State* find(std::uint32_t slot, std::uint32_t serial) const;
    /// Fresh storage, with no handle yet.
    State& newStorage();
    State& acquire(bool sequence);
    TweenHandle handleOf(const State& s);
    TweenHandle startTransformTween(Transform& t, int kind, const Vec3& to, float duration);
    TweenHandle startAxisTween(Transform& t, int kind, int axis, float to, float duration);
    TweenHandle startJumpTween(Transform& t, int kind, const Vec3& end, float jumpPower, int numJumps,
                               float duration);

    // Life.
    void markDead(State& s);
    void kill(State& s, bool complete);
    void complete(State& s);
    void recycle(State& s);
    void compact();
    State* listed(const Listed& e) const;
    bool ownerAlive(const State& s) const;
    bool survivesSceneLoad(const State& s) const;

    // Time.
    void step(State& s, float dt);
    bool begin(State& s);
    bool applyAt(State& s, int loop, float progress);
    void finish(State& s);
    void sequenceApply(State& s, int loop, float progress);
    void moveItems(State& s, float from, float to);
    void itemGoto(State& item, float from, float to, bool forward);
    void rewind(State& s);
    void forget(State& s);
    void callUpdate(State& s);
    void callComplete(State& s);

    // Sequences.
    bool acceptsItems(const State& seq) const;
    void addItem(State& seq, const TweenHandle& item, float at);
    void addCallback(State& seq, float at, std::function<void()> fn);

    Engine& engine_;
    /// Handles of live tweens and sequences; a handle goes stale when its storage is recycled.
    SlotTable<State> handles_;
    std::vector<std::unique_ptr<State>> storage_;
    std::vector<State*> freeTweens_;    // storage waiting for a tween
    std::vector<State*> freeSequences_; // storage waiting for a sequence
    std::vector<Listed> active_;        // top-level tweens in start order
    std::vector<Listed> queued_;        // started since the last advance
    Ease defaultEase_ = ease::kDefault;
    bool defaultRecyclable_ = false;
    bool listsStale_ = false; // some list entry has died or moved into a sequence
};

} // namespace platform
