/*
 * Exposes the channel's five raising methods as named operations, so they can be reached through
 * reflection as well as by direct calls.
 */
#include "kit/input/InputChannelSO.hpp"

namespace Vantor::DataAssets {

void InputChannelSO::reflect(platform::TypeBuilder<InputChannelSO>& t) {
    t.op("OnJoystickUpdated", &InputChannelSO::OnJoystickUpdated)
        .op("OnPointerDown", &InputChannelSO::OnPointerDown)
        .op("OnPointerUp", &InputChannelSO::OnPointerUp)
        .op("OnTapped", &InputChannelSO::OnTapped)
        .op("OnSetActiveInput", &InputChannelSO::OnSetActiveInput);
}

} // namespace Vantor::DataAssets
