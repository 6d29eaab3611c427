#pragma once
// The on-screen joystick. It reads the primary pointer (mouse button 0; the first touch drives it),
// puts its background under the finger when a press begins, places the knob towards the finger and
// raises the deflection on its input channel every frame. Both nodes live on a screen-space canvas,
// where a node's world position is its pixel position, so pointer positions are assigned unchanged.

#include "kit/input/InputChannelSO.hpp"
#include "platform/core/Component.hpp"

namespace platform {
class CanvasGroup;
}

namespace Vantor {

class UIJoystick : public platform::Component {
public:
    /// Longest press, in seconds of held frame time, that still counts as a tap.
    static constexpr float TAP_THRESHOLD = 0.2f;

    platform::Ref<platform::CanvasGroup> _background;
    platform::AssetRef<DataAssets::InputChannelSO> _inputChannelSO;
    float _pressedOpacity = 0.5f;
    /// Drag distance giving full deflection, as a share of the screen width.
    float _maxRange = 0.2f;
    bool _horizontalAxisEnabled = true;
    bool _verticalAxisEnabled = true;
    bool _isCenterDynamic = false;
    platform::Ref<platform::GameObject> _knobTransform;
    platform::Vec2 _joystickValue{0, 0};
    float _initialOpacity = 0;
    float _touchTime = 0;

    static void reflect(platform::TypeBuilder<UIJoystick>& t);

    void awake() override;
    void update() override;

private:
    void InputChannelSoOnSetActiveInput(bool activeness);
    void SetJoystickPosition();
    void CalculateAndUpdateInput();
    void ResetJoystick();
    float EvaluateInputValue(float input) const;
};

} // namespace Vantor
