#pragma once
// The sound of a crowd levelling up or down: listens to a transformation modifier's LevelChanged.

#include "platform/core/Component.hpp"

namespace platform {
class AudioSource;
}

namespace Vantor::GenericModifiers {
class TransformationModifier;
}

namespace Vantor {

class TransformationFeedback : public platform::Component {
public:
    platform::Ref<GenericModifiers::TransformationModifier> _transformationModifier;
    platform::Ref<platform::AudioSource> _levelUpSound;
    platform::Ref<platform::AudioSource> _levelDownSound;
    int _lastLevel = 0;

    static void reflect(platform::TypeBuilder<TransformationFeedback>& t);

    void onEnable() override;
    void onDisable() override;

private:
    platform::Connection _levelChanged;
    void TransformationModifier_LevelChanged(int level);
};

} // namespace Vantor
