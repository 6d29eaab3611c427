#pragma once
// What the first press of a track sets off, heard on the runner's input channel: the "hold and
// drag" prompt hides and OnStarted runs (for example the run animation of a stack runner's own
// figure, which no modifier drives). Later presses do nothing.

#include "kit/input/InputChannelSO.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/SceneEvent.hpp"

#include <vector>

namespace Vantor {

class StartOnPress : public platform::Component {
public:
    platform::AssetRef<DataAssets::InputChannelSO> _inputChannelSO;
    std::vector<platform::Ref<platform::GameObject>> _objectsToHide;
    platform::SceneEvent OnStarted;
    bool _started = false;

    static void reflect(platform::TypeBuilder<StartOnPress>& t);

    void onEnable() override;
    void onDisable() override;

private:
    platform::Connection _pointerDown;
    void InputChannel_PointerDown();
};

} // namespace Vantor
