#pragma once
// Flashes a renderer's emission colour, for example when something is hit: `_blinkCount` yoyo cycles
// of `_duration` each towards `_blinkColor`. Blinks asked for while one runs are ignored.

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Math.hpp"
#include "platform/tween/TweenHandle.hpp"

namespace platform {
class MeshRenderer;
}

namespace Vantor {

class BlinkFeedback : public platform::Component {
public:
    platform::Ref<platform::MeshRenderer> _rendererToBlink;
    platform::Color _blinkColor = platform::Color::white();
    float _duration = 0.1f;
    int _blinkCount = 4;
    /// Id of the "_EmissionColor" property, taken on creation.
    int _propertyId = 0;
    bool _canBlink = true;

    static void reflect(platform::TypeBuilder<BlinkFeedback>& t);

    void Blink();

    void awake() override;
    void onDestroy() override;

private:
    platform::TweenHandle blinkTween_;
};

} // namespace Vantor
