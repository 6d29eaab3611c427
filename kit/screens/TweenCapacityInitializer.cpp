#include "kit/screens/TweenCapacityInitializer.hpp"

#include "platform/tween/Tweens.hpp"

namespace Vantor {

void TweenCapacityInitializer::reflect(platform::TypeBuilder<TweenCapacityInitializer>& t) {
    t.field("_maxTweenerCapacity", &TweenCapacityInitializer::_maxTweenerCapacity)
        .field("_maxSequenceCapacity", &TweenCapacityInitializer::_maxSequenceCapacity);
}

void TweenCapacityInitializer::awake() {
    platform::tw::setCapacity(_maxTweenerCapacity, _maxSequenceCapacity);
}

} // namespace Vantor
