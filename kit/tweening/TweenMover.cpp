/*
 * Starts one looping move of its own transform and leaves it running until the component is
 * destroyed. The target is an offset from the starting place, not a point in the scene.
 */
#include "kit/tweening/TweenMover.hpp"

#include "platform/core/Engine.hpp"
#include "platform/tween/Tweens.hpp"

namespace Vantor::Tweening {

void TweenMover::reflect(platform::TypeBuilder<TweenMover>& t) {
    t.field("_ease", &TweenMover::_ease)
        .field("_loopType", &TweenMover::_loopType)
        .field("_relativeTargetPoint", &TweenMover::_relativeTargetPoint)
        .field("_targetPointArriveDuration", &TweenMover::_targetPointArriveDuration)
        .field("_useDelayedStart", &TweenMover::_useDelayedStart);
}

void TweenMover::start() {
    platform::TweenHandle move =
        platform::tw::move(transform(), _relativeTargetPoint, _targetPointArriveDuration)
            .setRelative(true)
            .setEase(_ease)
            .setLoops(-1, _loopType);
    // Props of one row would otherwise move in step.
    if (_useDelayedStart) move.setDelay(engine().random().range(0.0f, 2.0f));
}

void TweenMover::onDestroy() {
    // The tween's handle is local to start, so the move is ended through its target, before the
    // transform it writes to can go.
    platform::tw::killTarget(&transform());
}

} // namespace Vantor::Tweening
