/*
 * Forwards each call to the current engine's manager, so callers need no engine at hand. No state
 * is kept here: tweens, defaults and pools live in the manager. A started tween first moves on the
 * next frame's advance, which leaves time to chain settings on its handle.
 */
#pragma once
// The tweening calls game and kit code make, on the current engine's TweenManager:
//   tw::move(transform(), target, 0.5f).setEase(Ease::OutBack, 3).onComplete([this] { ... });
// Every call returns a handle whose settings chain (see TweenHandle.hpp). Transform tweens target
// their Transform (kill them with tw::killTarget(&transform)) and end quietly when its object is
// removed.

#include "platform/tween/TweenManager.hpp"

#include <functional>
#include <string_view>

namespace platform::tw {

inline TweenManager& manager() {
    // Looked up on each call and not cached, so calls follow a change of current engine.
    return TweenManager::current();
}

inline TweenHandle move(Transform& t, const Vec3& to, float duration) {
    return manager().move(t, to, duration);
}
// Writes world x alone, so moveX and moveY can run together on one transform with different
// durations.
inline TweenHandle moveX(Transform& t, float to, float d) {
    return manager().moveAxis(t, 0, to, d);
}
inline TweenHandle moveY(Transform& t, float to, float d) {
    return manager().moveAxis(t, 1, to, d);
}
inline TweenHandle moveZ(Transform& t, float to, float d) {
    return manager().moveAxis(t, 2, to, d);
}
inline TweenHandle localMove(Transform& t, const Vec3& to, float duration) {
    return manager().localMove(t, to, duration);
}
inline TweenHandle localMoveX(Transform& t, float to, float d) {
    return manager().localMoveAxis(t, 0, to, d);
}
inline TweenHandle localMoveY(Transform& t, float to, float d) {
    return manager().localMoveAxis(t, 1, to, d);
}
inline TweenHandle localMoveZ(Transform& t, float to, float d) {
    return manager().localMoveAxis(t, 2, to, d);
}

inline TweenHandle rotate(Transform& t, const Vec3& eulerTo, float duration,
                          RotateMode mode = RotateMode::Fast) {
    return manager().rotate(t, eulerTo, duration, mode);
}
inline TweenHandle localRotate(Transform& t, const Vec3& eulerTo, float duration,
                               RotateMode mode = RotateMode::Fast) {
    return manager().localRotate(t, eulerTo, duration, mode);
}

inline TweenHandle scale(Transform& t, const Vec3& to, float duration) {
    return manager().scale(t, to, duration);
}
inline TweenHandle scale(Transform& t, float to, float duration) {
    return manager().scale(t, Vec3(to), duration);
}

// With a linear ease, numJumps 2 and duration 1 put the peaks at 0.25 and 0.75 seconds.
inline TweenHandle jump(Transform& t, const Vec3& endWorld, float jumpPower, int numJumps, float duration) {
    return manager().jump(t, endWorld, jumpPower, numJumps, duration);
}
inline TweenHandle localJump(Transform& t, const Vec3& endLocal, float jumpPower, int numJumps,
                             float duration) {
    return manager().localJump(t, endLocal, jumpPower, numJumps, duration);
}

inline TweenHandle color(Material& m, std::string_view property, const Color& to, float duration) {
    return manager().color(m, property, to, duration);
}

// No object is passed, so removing something the callback captures does not by itself end the
// tween; tie it to the owner with setLink.
inline TweenHandle valueFloat(float from, float to, float duration, std::function<void(float)> onStep) {
    return manager().valueFloat(from, to, duration, std::move(onStep));
}
inline TweenHandle valueInt(int from, int to, float duration, std::function<void(int)> onStep) {
    return manager().valueInt(from, to, duration, std::move(onStep));
}
// In a sequence the delay counts from the item's place: 0.5 placed at 2 fires at 2.5 on the
// timeline, and again when playback runs backwards past it.
inline TweenHandle delayedCall(float delay, std::function<void()> fn) {
    return manager().delayedCall(delay, std::move(fn));
}
// Add items before it starts playing; later additions are refused with a warning.
inline SequenceHandle sequence() {
    return manager().sequence();
}

// A void pointer can only be matched by address, so pass the Transform itself, not its object.
inline int killTarget(const void* target, bool complete = false) {
    return manager().killTarget(target, complete);
}
inline void setCapacity(int tweeners, int sequences) {
    manager().setCapacity(tweeners, sequences);
}

} // namespace platform::tw
