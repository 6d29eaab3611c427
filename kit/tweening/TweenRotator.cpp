/*
 * Starts one endless relative rotation on the component's own transform in `start()` and ends it
 * in `onDestroy()`. The two setup methods only fill in fields that `start()` reads later, so a
 * preset chosen after `start()` does not alter the tween already running.
 */
#include "kit/tweening/TweenRotator.hpp"

#include "platform/core/Engine.hpp"
#include "platform/tween/Tweens.hpp"

namespace Vantor::Tweening {

void TweenRotator::reflect(platform::TypeBuilder<TweenRotator>& t) {
    t.field("_loopType", &TweenRotator::_loopType)
        .field("_ease", &TweenRotator::_ease)
        .field("_relativeTargetRotation", &TweenRotator::_relativeTargetRotation)
        .field("_targetPointArriveDuration", &TweenRotator::_targetPointArriveDuration)
        .field("_useDelayedStart", &TweenRotator::_useDelayedStart)
        .op("SetupRoller", &TweenRotator::SetupRoller)
        .op("SetupSmasher", &TweenRotator::SetupSmasher);
}

void TweenRotator::SetupRoller() {
    // With incremental loops each cycle begins where the last one ended: 0 to 180 degrees, then
    // 180 to 360.
    _relativeTargetRotation = {0, 180, 0};
    _loopType = platform::LoopType::Incremental;
    _ease = platform::Ease::Linear;
}

void TweenRotator::SetupSmasher() {
    _relativeTargetRotation = {0, 0, 90};
    _loopType = platform::LoopType::Yoyo;
    _ease = platform::Ease::InCubic;
}

void TweenRotator::start() {
    platform::TweenHandle turn = platform::tw::rotate(transform(), _relativeTargetRotation,
                                                      _targetPointArriveDuration, platform::RotateMode::Fast)
                                     .setRelative(true)
                                     .setEase(_ease)
                                     .setLoops(-1, _loopType);
    if (_useDelayedStart) turn.setDelay(engine().random().range(0.0f, 2.0f));
}

void TweenRotator::onDestroy() {
    // A loop count of -1 never finishes by itself, so the tween has to be killed here or it would
    // outlive its target.
    platform::tw::killTarget(&transform());
}

} // namespace Vantor::Tweening
