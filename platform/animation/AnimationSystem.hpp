#pragma once
// Advances every enabled Animator and legacy Animation once per frame, after the frame's routines,
// on game time (or real time for animators that ask for it).

#include "platform/animation/Animation.hpp"
#include "platform/animation/ClipSampleCache.hpp"
#include "platform/core/Subsystem.hpp"

#include <memory>

#include <vector>

namespace platform {

class Animator;
class Animation;

class AnimationSystem : public Subsystem {
public:
    AnimationSystem();
    void advance(Engine& engine, float dt, float unscaledDt) override;

    void add(Animator& a);
    void remove(Animator& a);
    void add(Animation& a);
    void remove(Animation& a);
    std::size_t animatorCount() const { return animators_.size() - holes_[0]; }
    std::size_t animationCount() const { return animations_.size() - holes_[1]; }

    /// Working state a removed legacy player leaves behind, cleared but with its lists' room, so the
    /// copies a crowd spawns and removes all through play bind their clips without the heap.
    std::unique_ptr<Animation::Runtime> takeRuntime();
    void keepRuntime(std::unique_ptr<Animation::Runtime> runtime);
    /// Makes working state ahead for `count` players with the clips of `like`, for copies that
    /// will all be playing at once (a whole crowd falling), so none of them binds on the heap.
    void reserveRuntimes(const Animation& like, std::size_t count);

private:
    template <class T>
    static void addTo(std::vector<T*>& list, T& item);
    template <class T>
    static void removeFrom(std::vector<T*>& list, T& item, bool walking, std::size_t& holes);
    template <class T>
    static void compact(std::vector<T*>& list, std::size_t& holes);

    // Animation events may switch players on or off mid-walk: removals leave holes that are closed
    // after the walk, additions go to the end and wait for the next frame.
    std::vector<Animator*> animators_;
    std::vector<Animation*> animations_;
    std::size_t holes_[2] = {0, 0};
    ClipSampleCache samples_;
    bool walking_ = false;
    // Enough for a crowd's worth of copies going and coming; more go back to the heap.
    static constexpr std::size_t kMostKeptRuntimes = 256;
    struct RuntimeDeleter {
        void operator()(Animation::Runtime* runtime) const;
    };
    std::vector<std::unique_ptr<Animation::Runtime, RuntimeDeleter>> spareRuntimes_;
};

} // namespace platform
