/*
 * Stateless wrappers that start a tween at once with a fixed set of options. Several return the
 * handle so that the caller can chain more options or stop the tween; the others keep the
 * completion slot for their own follow-up or take it as a parameter. The calls that end in hiding
 * share `hideLater`, and `JumpToDisappearSlowly` chains two of the other helpers through a
 * completion callback.
 */
#include "kit/tweening/TweeningHelper.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/tween/Tweens.hpp"

#include <limits>

namespace Vantor::Tweening {

using platform::Ease;
using platform::GameObject;
using platform::Ref;
using platform::Transform;
using platform::TweenHandle;
using platform::Vec3;
namespace tw = platform::tw;

// For a float this is about 1.4e-45: far too small to see, yet still not equal to 0.
const Vec3 TweeningHelper::kNearZeroScale{std::numeric_limits<float>::denorm_min()};

namespace {
// Hiding at the end of a shrink goes through a handle: the object may be gone by then.
std::function<void()> hideLater(Transform& t) {
    Ref<GameObject> o = &t.gameObject();
    return [o] {
        if (GameObject* g = o.get()) g->setActive(false);
    };
}
} // namespace

TweenHandle TweeningHelper::ShowSmoothly(Transform& transform, float duration) {
    // The object is activated and shrunk before the tween is made, because the tween grows from
    // the scale it finds. Without the reset, an object already at scale 1 would have nothing to
    // animate.
    transform.gameObject().setActive(true);
    transform.setLocalScale(kNearZeroScale);
    return tw::scale(transform, Vec3(1), duration).setEase(Ease::OutBack, 3).setAutoKill(true);
}

TweenHandle TweeningHelper::HideSmoothly(Transform& transform, float duration) {
    return tw::scale(transform, kNearZeroScale, duration)
        .setEase(Ease::OutBack, 4)
        .setAutoKill(true)
        .onComplete(hideLater(transform));
}

TweenHandle TweeningHelper::DeactivateSlowly(Transform& transform, float duration) {
    return tw::scale(transform, kNearZeroScale, duration)
        .setAutoKill(true)
        .setRecyclable(true)
        .onComplete(hideLater(transform));
}

// Unlike the hide calls, this leaves the object active at near-zero scale. Deactivating it or
// reusing it is up to `callback`.
void TweeningHelper::DisappearCallback(Transform& transform, float duration, std::function<void()> callback) {
    tw::scale(transform, kNearZeroScale, duration)
        .setAutoKill(true)
        .setRecyclable(true)
        .onComplete(std::move(callback));
}

void TweeningHelper::Scale(Transform& transform, const Vec3& targetScale, float duration, Ease ease) {
    tw::scale(transform, targetScale, duration).setEase(ease).setAutoKill(true).setRecyclable(true);
}

TweenHandle TweeningHelper::Move(Transform& trans, const Vec3& target, float duration, Ease ease) {
    return tw::move(trans, target, duration).setEase(ease).setRecyclable(true);
}

TweenHandle TweeningHelper::MoveLocal(Transform& trans, const Vec3& target, float duration, Ease ease) {
    return tw::localMove(trans, target, duration).setEase(ease).setRecyclable(true);
}

TweenHandle TweeningHelper::RotateLocal(Transform& trans, const Vec3& target, float duration) {
    return tw::localRotate(trans, target, duration, platform::RotateMode::Fast).setRecyclable(true);
}

TweenHandle TweeningHelper::Jump(Transform& transform, const Vec3& targetPoint) {
    return Jump(transform, targetPoint, 1, 1, 1);
}

TweenHandle TweeningHelper::Jump(Transform& transform, const Vec3& targetPoint, float jumpPower, int numJumps,
                                 float duration) {
    return tw::jump(transform, targetPoint, jumpPower, numJumps, duration)
        .setAutoKill(true)
        .setRecyclable(true);
}

TweenHandle TweeningHelper::JumpLocal(Transform& transform, const Vec3& targetPoint, float jumpPower,
                                      int numJumps, float duration) {
    return tw::localJump(transform, targetPoint, jumpPower, numJumps, duration)
        .setAutoKill(true)
        .setRecyclable(true);
}

void TweeningHelper::Jump(Transform& transform, const Transform& targetPoint, float jumpPower, int numJumps,
                          float duration, std::function<void()> onComplete) {
    Jump(transform, targetPoint.position(), jumpPower, numJumps, duration).onComplete(std::move(onComplete));
}

void TweeningHelper::JumpToDisappearSlowly(Transform& transform, const Vec3& targetPoint, float jumpPower,
                                           int numJumps, float duration) {
    // A `duration` of 1 gives a 0.5 s jump followed by a 0.5 s shrink. The shrink is only started
    // from the jump's completion, so a jump killed in the air leaves the object shown at its
    // current scale.
    const float half = duration / 2;
    // The jump's callback only runs while the object lives, so the transform is still there.
    Transform* t = &transform;
    Jump(transform, targetPoint, jumpPower, numJumps, half).onComplete([t, half] {
        DeactivateSlowly(*t, half);
    });
}

void TweeningHelper::SetParentAndJump(Transform& transform, Transform& to, std::function<void()> onJumped) {
    // The new parent must be set first: the hop's target of (0, 0, 0) is in parent space and means
    // the holder's origin only once `to` is the parent.
    transform.setParent(&to, true);
    TweenHandle hop = tw::localJump(transform, Vec3(0), 1, 1, 0.4f).setRecyclable(true).setAutoKill(true);
    if (onJumped) hop.onComplete(std::move(onJumped));
    // Same 0.4 s as the hop, so landing and vanishing coincide. Hiding hangs on this second tween,
    // which leaves the hop's completion free for `onJumped`.
    tw::scale(transform, Vec3(0.00001f), 0.4f)
        .setEase(Ease::InBack, 5)
        .setRecyclable(true)
        .setAutoKill(true)
        .onComplete(hideLater(transform));
}

void TweeningHelper::SpendResource(int requiredResource, int collectedResource, int myResource,
                                   TweenHandle& resourceSpendingTween, float spendingSpeed,
                                   Ease resourceSpendEase, std::function<void(int)> onTweenUpdate) {
    // With 100 required and 30 collected, 20 in hand is less than the missing 70, so the count
    // ends at 50; 200 in hand covers it and the count ends at 100. The sum is formed only when it
    // stays below the requirement.
    const int target =
        myResource < requiredResource - collectedResource ? collectedResource + myResource : requiredResource;
    // Nothing is required: the count lands on its end at once instead of dividing by zero.
    const bool nothingRequired = requiredResource == 0;
    // The cast to float comes before the division, which would otherwise truncate to 0 or 1. A
    // target of 50 out of 100 with a `spendingSpeed` of 2 takes 1 s, so a larger `spendingSpeed`
    // means a slower count.
    const float duration =
        nothingRequired ? 0.0f
                        : static_cast<float>(target) / static_cast<float>(requiredResource) * spendingSpeed;
    resourceSpendingTween = tw::valueInt(collectedResource, target, duration, std::move(onTweenUpdate))
                                .setEase(resourceSpendEase)
                                .setAutoKill(true)
                                .setRecyclable(true);
    if (nothingRequired) resourceSpendingTween.complete();
}

// The hide calls act on completion only, so killing a shrink leaves the object active at whatever
// scale it had reached.
void TweeningHelper::Kill(Transform& transform) {
    tw::killTarget(&transform);
}

} // namespace Vantor::Tweening
