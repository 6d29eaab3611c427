#pragma once
// A level prop that moves back and forth (or on and on) forever: a world-space move by
// `_relativeTargetPoint` looping with `_loopType`, optionally after a random start delay of up to 2 s
// so that a row of props does not move in step.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/tween/Ease.hpp"
#include "platform/tween/LoopType.hpp"

namespace Vantor::Tweening {

class TweenMover : public platform::Component {
public:
    platform::Ease _ease = platform::Ease::InOutQuad;
    platform::LoopType _loopType = platform::LoopType::Yoyo;
    platform::Vec3 _relativeTargetPoint{-6, 0, 0};
    float _targetPointArriveDuration = 2;
    bool _useDelayedStart = true;

    static void reflect(platform::TypeBuilder<TweenMover>& t);

    void start() override;
    void onDestroy() override;
};

} // namespace Vantor::Tweening
