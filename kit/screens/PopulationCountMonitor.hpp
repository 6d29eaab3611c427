#pragma once
// Shows a population's shown count on a UI label. A change counts from the last number shown to the
// new count over 0.5 s, one integer at a time; a change during the count restarts it from the number
// on screen. The label keeps whatever the scene gave it until the first change.

#include "platform/core/Component.hpp"
#include "platform/tween/TweenHandle.hpp"

namespace platform {
class Text;
}

namespace Vantor::PopulationManagers {
class PopulationManagerBase;
}

namespace Vantor::Monitors {

class PopulationCountMonitor : public platform::Component {
public:
    static constexpr float kSmoothingDuration = 0.5f;

    platform::Ref<PopulationManagers::PopulationManagerBase> _populationManagerBase;
    platform::Ref<platform::Text> _monitorText;
    platform::TweenHandle _valueSmoothingTween;
    int _previousCount = 0;

    static void reflect(platform::TypeBuilder<PopulationCountMonitor>& t);

    void onEnable() override;
    void onDisable() override;

private:
    platform::Connection _populationChanged; // while enabled
    void PopulationManagerBase_PopulationChanged(int count);
    void UpdateText(int count);
    void SetMonitorText(int count);
};

} // namespace Vantor::Monitors
