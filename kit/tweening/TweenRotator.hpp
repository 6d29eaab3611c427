#pragma once
// A level prop that turns forever: a relative rotation by `_relativeTargetRotation` looping with
// `_loopType`. Two presets: a roller (a continuous spin of 180 degrees per cycle) and a smasher (a
// hammer swinging down and back).

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/tween/Ease.hpp"
#include "platform/tween/LoopType.hpp"

namespace Vantor::Tweening {

class TweenRotator : public platform::Component {
public:
    platform::LoopType _loopType = platform::LoopType::Restart;
    platform::Ease _ease = platform::Ease::Unset;
    platform::Vec3 _relativeTargetRotation{0, 180, 0};
    float _targetPointArriveDuration = 1;
    bool _useDelayedStart = false;

    static void reflect(platform::TypeBuilder<TweenRotator>& t);

    /// Rotation (0, 180, 0), incremental loops, linear.
    void SetupRoller();
    /// Rotation (0, 0, 90), yoyo loops, in-cubic.
    void SetupSmasher();

    void start() override;
    void onDestroy() override;
};

} // namespace Vantor::Tweening
