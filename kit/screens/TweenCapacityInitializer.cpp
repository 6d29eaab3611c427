/*
 * Hands two configurable sizes to the tweening layer when the component awakes.
 */
#include "kit/screens/TweenCapacityInitializer.hpp"

#include "platform/tween/Tweens.hpp"

namespace Vantor {

void TweenCapacityInitializer::reflect(platform::TypeBuilder<TweenCapacityInitializer>& t) {
    // Both fields carry a range because each number turns directly into reserved storage, whether
    // or not that many tweens ever run.
    t.field("_maxTweenerCapacity", &TweenCapacityInitializer::_maxTweenerCapacity)
        .limits(0, 50000, "tween storage is made at this size up front")
        .field("_maxSequenceCapacity", &TweenCapacityInitializer::_maxSequenceCapacity)
        .limits(0, 10000, "sequence storage is made at this size up front");
}

void TweenCapacityInitializer::awake() {
    platform::tw::setCapacity(_maxTweenerCapacity, _maxSequenceCapacity);
}

} // namespace Vantor
