/*
 * Turns the pointer into joystick events on the shared input channel. Each update handles a press,
 * a hold or a release: the press places the background, the hold computes the value and moves the
 * knob, and the release resets both. The current value is then raised, even while nothing is
 * pressed, if at least one axis is enabled.
 */
#include "kit/input/UIJoystick.hpp"

#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/CanvasGroup.hpp"

#include <cmath>

namespace Vantor {

using platform::Vec2;
using platform::Vec3;

void UIJoystick::reflect(platform::TypeBuilder<UIJoystick>& t) {
    t.field("_background", &UIJoystick::_background)
        .field("_inputChannelSO", &UIJoystick::_inputChannelSO)
        .field("_pressedOpacity", &UIJoystick::_pressedOpacity)
        .field("_maxRange", &UIJoystick::_maxRange)
        .field("_horizontalAxisEnabled", &UIJoystick::_horizontalAxisEnabled)
        .field("_verticalAxisEnabled", &UIJoystick::_verticalAxisEnabled)
        .field("_isCenterDynamic", &UIJoystick::_isCenterDynamic)
        .field("_knobTransform", &UIJoystick::_knobTransform)
        .field("_joystickValue", &UIJoystick::_joystickValue)
        .field("_initialOpacity", &UIJoystick::_initialOpacity)
        .field("_touchTime", &UIJoystick::_touchTime);
}

void UIJoystick::awake() {
    if (platform::CanvasGroup* bg = _background.get()) {
        _initialOpacity = bg->alpha;
        platform::Transform& node = bg->transform();
        // The knob is taken to be the background's first child; with no child, update does
        // nothing.
        _knobTransform = node.childCount() > 0 ? &node.child(0)->gameObject() : nullptr;
    }
    // Connected in awake and not dropped on disable here, because a joystick hidden by false must
    // still hear the later true.
    if (_inputChannelSO)
        keepConnected(
            _inputChannelSO->SetActiveInput.connect(this, &UIJoystick::InputChannelSoOnSetActiveInput));
}

void UIJoystick::InputChannelSoOnSetActiveInput(bool activeness) {
    gameObject().setActive(activeness);
}

void UIJoystick::update() {
    // The scene owes us the background, its knob and the channel; without them the step is skipped.
    if (!_background || !_knobTransform || !_inputChannelSO) return;
    const platform::Input* input = engine().subsystem<platform::Input>();
    if (!input) return;

    if (input->mouseButtonDown(0)) {
        _inputChannelSO->OnPointerDown();
        SetJoystickPosition();
    } else if (input->mouseButton(0)) {
        CalculateAndUpdateInput();
        // The press frame itself adds no time, so a press released on the next frame has a touch
        // time of 0 and counts as a tap.
        _touchTime += engine().time().deltaTime;
    } else if (input->mouseButtonUp(0)) {
        _inputChannelSO->OnPointerUp();
        if (_touchTime <= TAP_THRESHOLD) _inputChannelSO->OnTapped();
        _touchTime = 0;
        ResetJoystick();
    }

    if (_horizontalAxisEnabled || _verticalAxisEnabled) _inputChannelSO->OnJoystickUpdated(_joystickValue);
}

void UIJoystick::SetJoystickPosition() {
    const Vec2 p = engine().subsystem<platform::Input>()->mousePosition();
    _background->transform().setPosition(Vec3(p.x, p.y, 0));
    _background->alpha = _pressedOpacity;
}

void UIJoystick::CalculateAndUpdateInput() {
    const Vec2 p = engine().subsystem<platform::Input>()->mousePosition();
    platform::Transform& background = _background->transform();
    const Vec3 c = background.position();

    // A disabled axis contributes no offset, which holds both the value and the knob still along
    // it.
    float dx = _horizontalAxisEnabled ? p.x - c.x : 0.0f;
    float dy = _verticalAxisEnabled ? p.y - c.y : 0.0f;

    Vec2 v(EvaluateInputValue(dx), EvaluateInputValue(dy));
    const float lengthSquared = v.x * v.x + v.y * v.y;
    // Each axis is clamped on its own, so a far diagonal gives (1, 1); dividing by its length,
    // about 1.41, brings it to (0.71, 0.71).
    if (lengthSquared > 1.0f) v /= std::sqrt(lengthSquared);
    _joystickValue = v;

    // Moving the centre after the value is taken makes the next frame measure from this pointer
    // position.
    if (_isCenterDynamic) background.setPosition(Vec3(p.x, p.y, 0));

    // The knob's reach in pixels: a range of 0.1 on a screen 1080 wide gives 108.
    const float radius = static_cast<float>(
        platform::math::roundToInt(_maxRange * static_cast<float>(engine().screen().width)));
    const float distanceSquared = dx * dx + dy * dy;
    if (distanceSquared > radius * radius) {
        const float scale = radius / std::sqrt(distanceSquared);
        dx *= scale;
        dy *= scale;
    }

    // Read again because a dynamic centre has just moved.
    const Vec3 centre = background.position();
    _knobTransform->transform().setPosition(Vec3(centre.x + dx, centre.y + dy, 0));
}

void UIJoystick::ResetJoystick() {
    _knobTransform->transform().setPosition(_background->transform().position());
    _joystickValue = Vec2(0, 0);
    // Sent directly so that listeners get the zero even when both axes are disabled and update
    // raises nothing.
    _inputChannelSO->OnJoystickUpdated(Vec2(0, 0));
    _background->alpha = _initialOpacity;
}

// Converts a pixel offset to [-1, 1], with full deflection at _maxRange of the screen width. With
// width 1000 and range 0.2, an offset of -100 gives 0.1 / 0.2, so -0.5. Vertical offsets are also
// measured against the width, which keeps both axes equally sensitive.
float UIJoystick::EvaluateInputValue(float input) const {
    if (_maxRange == 0.0f) return 0.0f;
    const float width = static_cast<float>(engine().screen().width);
    const float a = platform::math::clamp01(std::abs(input / width) / _maxRange);
    return input >= 0.0f ? a : -a;
}

} // namespace Vantor
