#pragma once
// Advances every enabled Animator and legacy Animation once per frame, after the frame's routines,
// on game time (or real time for animators that ask for it).

#include "platform/core/Subsystem.hpp"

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
    bool walking_ = false;
};

} // namespace platform
