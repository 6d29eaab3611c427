#include "platform/animation/AnimationSystem.hpp"

#include "platform/animation/Animation.hpp"
#include "platform/animation/Animator.hpp"

namespace platform {

template <class T>
void AnimationSystem::addTo(std::vector<T*>& list, T& item) {
    if (item.systemIndex_ >= 0) return;
    item.systemIndex_ = static_cast<int>(list.size());
    list.push_back(&item);
}

template <class T>
void AnimationSystem::removeFrom(std::vector<T*>& list, T& item, bool walking, std::size_t& holes) {
    const int i = item.systemIndex_;
    if (i < 0) return;
    item.systemIndex_ = -1;
    if (walking || list.back() == nullptr) {
        list[static_cast<std::size_t>(i)] = nullptr;
        ++holes;
        return;
    }
    T* last = list.back();
    list[static_cast<std::size_t>(i)] = last;
    last->systemIndex_ = i;
    list.pop_back();
    item.systemIndex_ = -1;
}

template <class T>
void AnimationSystem::compact(std::vector<T*>& list, std::size_t& holes) {
    if (holes == 0) return;
    std::size_t w = 0;
    for (T* p : list)
        if (p) {
            p->systemIndex_ = static_cast<int>(w);
            list[w++] = p;
        }
    list.resize(w);
    holes = 0;
}

// How far ahead in the list of legacy players the walk asks for their memory (in three steps:
// the player, its working state, its bindings), so that it has arrived when the player's turn comes.
constexpr std::size_t kPlayersAhead = 12;

// Room for a crowd of players from the start, so spawning more mid-play grows no list.
AnimationSystem::AnimationSystem() {
    animators_.reserve(256);
    animations_.reserve(256);
    spareRuntimes_.reserve(kMostKeptRuntimes);
}

void AnimationSystem::add(Animator& a) {
    addTo(animators_, a);
}
void AnimationSystem::remove(Animator& a) {
    removeFrom(animators_, a, walking_, holes_[0]);
}
void AnimationSystem::add(Animation& a) {
    addTo(animations_, a);
}
void AnimationSystem::remove(Animation& a) {
    removeFrom(animations_, a, walking_, holes_[1]);
}

void AnimationSystem::advance(Engine&, float dt, float unscaledDt) {
    walking_ = true;
    // Players switched on by an event during this walk wait for the next frame.
    // Clips may have been edited since the last walk: nothing sampled then is kept.
    samples_.clear();
    const std::size_t animators = animators_.size();
    for (std::size_t i = 0; i < animators; ++i)
        if (Animator* a = animators_[i])
            a->advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDt : dt, &samples_);
    const std::size_t animations = animations_.size();
    for (std::size_t i = 0; i < animations; ++i) {
        if (i + kPlayersAhead < animations)
            if (const Animation* far = animations_[i + kPlayersAhead]) __builtin_prefetch(far);
        if (i + kPlayersAhead / 2 < animations)
            if (const Animation* mid = animations_[i + kPlayersAhead / 2]) mid->prefetchState();
        if (i + kPlayersAhead / 4 < animations)
            if (const Animation* near = animations_[i + kPlayersAhead / 4]) near->prefetchPose();
        if (Animation* a = animations_[i]) a->advance(dt, &samples_);
    }
    walking_ = false;
    compact(animators_, holes_[0]);
    compact(animations_, holes_[1]);
}

} // namespace platform
