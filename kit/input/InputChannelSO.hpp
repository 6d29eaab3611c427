#pragma once
// The meeting point of input producers and listeners: a shared asset with five events. The
// joystick raises on it and the runner listens, and neither knows the other, so either side can be
// swapped without touching the other. It holds no state besides its subscriber lists.

#include "platform/core/Asset.hpp"
#include "platform/core/Event.hpp"
#include "platform/core/Math.hpp"

namespace Vantor::DataAssets {

class InputChannelSO : public platform::DataAsset {
public:
    /// Joystick deflection, each component in [-1, 1], length at most 1.
    platform::Event<platform::Vec2> JoystickUpdated;
    platform::Event<> PointerDown;
    platform::Event<> PointerUp;
    platform::Event<> Tapped;
    /// Shows (true) or hides (false) the producers that listen.
    platform::Event<bool> SetActiveInput;

    static void reflect(platform::TypeBuilder<InputChannelSO>& t);

    void OnJoystickUpdated(platform::Vec2 value) { JoystickUpdated.raise(value); }
    void OnPointerDown() { PointerDown.raise(); }
    void OnPointerUp() { PointerUp.raise(); }
    void OnTapped() { Tapped.raise(); }
    void OnSetActiveInput(bool activeness) { SetActiveInput.raise(activeness); }
};

} // namespace Vantor::DataAssets
