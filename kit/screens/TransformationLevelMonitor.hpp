#pragma once
// Shows a crowd's transformation level (0-based) or, with `_monitorExperience`, its experience on a
// UI label, counting to each new value over 0.5 s like the population monitor.

#include "platform/core/Component.hpp"
#include "platform/tween/TweenHandle.hpp"

namespace platform {
class Text;
}

namespace Vantor::GenericModifiers {
class TransformationModifier;
}

namespace Vantor::Monitors {

class TransformationLevelMonitor : public platform::Component {
public:
    static constexpr float kSmoothingDuration = 0.5f;

    platform::Ref<GenericModifiers::TransformationModifier> _transformationModifier;
    platform::Ref<platform::Text> _monitorText;
    bool _monitorExperience = false;
    platform::TweenHandle _valueSmoothingTween;
    int _previousCount = 0;

    static void reflect(platform::TypeBuilder<TransformationLevelMonitor>& t);

    void onEnable() override;
    void onDisable() override;

private:
    void TransformationModifier_Changed(int count);
    void UpdateText(int count);
    void SetMonitorText(int count);

    platform::Connection _changed; // while enabled
};

} // namespace Vantor::Monitors
