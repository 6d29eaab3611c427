/*
 * Registers the input channel as a data asset and the joystick as a component, under their class
 * names.
 */
#include "kit/Kit.hpp"
#include "kit/input/InputChannelSO.hpp"
#include "kit/input/UIJoystick.hpp"
#include "platform/core/Engine.hpp"

namespace Vantor {

void registerInputTypes(platform::Engine& engine) {
    engine.registry().dataAsset<DataAssets::InputChannelSO>("InputChannelSO");
    engine.registry().component<UIJoystick>("UIJoystick");
}

} // namespace Vantor
