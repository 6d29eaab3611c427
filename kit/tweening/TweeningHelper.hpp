#pragma once
// The tween calls the kit repeats, so that every caller gets the same curves and options: show and
// hide by scaling, jumps, moves, rotations and counting a resource into a goal. Every call starts its
// tweens on the current engine's tweening layer, on game time; transform tweens target their
// Transform, so Kill(transform) stops them.
//
// "Near-zero" scale is the smallest positive float on every axis: an object that must stay shown
// while invisible never has a zero scale.

#include "platform/core/Math.hpp"
#include "platform/tween/Ease.hpp"
#include "platform/tween/TweenHandle.hpp"

#include <functional>

namespace platform {
class Transform;
}

namespace Vantor::Tweening {

class TweeningHelper {
public:
    TweeningHelper() = delete;

    static const platform::Vec3 kNearZeroScale;

    /// Shows the object at once at near-zero scale, then grows it to 1 (out-back, overshoot 3).
    static platform::TweenHandle ShowSmoothly(platform::Transform& transform, float duration);
    /// Shrinks to near zero (out-back, overshoot 4) and hides the object when the shrink completes.
    static platform::TweenHandle HideSmoothly(platform::Transform& transform, float duration);
    /// Shrinks to near zero (default curve) and hides the object when done.
    static platform::TweenHandle DeactivateSlowly(platform::Transform& transform, float duration);
    /// Shrinks to near zero (default curve) and then calls `callback`.
    static void DisappearCallback(platform::Transform& transform, float duration,
                                  std::function<void()> callback);
    static void Scale(platform::Transform& transform, const platform::Vec3& targetScale, float duration,
                      platform::Ease ease);
    /// World-space move.
    static platform::TweenHandle Move(platform::Transform& trans, const platform::Vec3& target,
                                      float duration, platform::Ease ease);
    /// Parent-space move.
    static platform::TweenHandle MoveLocal(platform::Transform& trans, const platform::Vec3& target,
                                           float duration, platform::Ease ease);
    /// Parent-space rotation to Euler angles, the shortest way.
    static platform::TweenHandle RotateLocal(platform::Transform& trans, const platform::Vec3& target,
                                             float duration);
    /// World-space jump: height 1, one jump, 1 s.
    static platform::TweenHandle Jump(platform::Transform& transform, const platform::Vec3& targetPoint);
    static platform::TweenHandle Jump(platform::Transform& transform, const platform::Vec3& targetPoint,
                                      float jumpPower, int numJumps, float duration);
    static platform::TweenHandle JumpLocal(platform::Transform& transform, const platform::Vec3& targetPoint,
                                           float jumpPower, int numJumps, float duration);
    /// World-space jump to where `targetPoint` stands now; `onComplete` when it lands.
    static void Jump(platform::Transform& transform, const platform::Transform& targetPoint, float jumpPower,
                     int numJumps, float duration, std::function<void()> onComplete);
    /// Jumps for half the duration, then shrinks and hides for the other half.
    static void JumpToDisappearSlowly(platform::Transform& transform, const platform::Vec3& targetPoint,
                                      float jumpPower, int numJumps, float duration);
    /// An item flying into a holder: re-parented under `to` (world placement kept), it hops onto the
    /// holder's origin in 0.4 s while shrinking away (in-back, overshoot 5), then hides; `onJumped`
    /// (if given) when the hop lands.
    static void SetParentAndJump(platform::Transform& transform, platform::Transform& to,
                                 std::function<void()> onJumped);
    /// Counts from `collectedResource` towards `requiredResource` by what `myResource` can pay, never
    /// past the requirement, over (target / required) * spendingSpeed seconds, calling
    /// `onTweenUpdate` with every integer on the way. The tween is stored in `resourceSpendingTween`.
    /// A requirement of 0 completes at once.
    static void SpendResource(int requiredResource, int collectedResource, int myResource,
                              platform::TweenHandle& resourceSpendingTween, float spendingSpeed,
                              platform::Ease resourceSpendEase, std::function<void(int)> onTweenUpdate);
    /// Kills every running tween that targets the node, without completing it.
    static void Kill(platform::Transform& transform);
};

} // namespace Vantor::Tweening
