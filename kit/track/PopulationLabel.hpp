#pragma once
// A population's shown count on a label in the 3D scene, such as the number floating over an
// enemy crowd. Unlike the screen monitors it follows every single loss as it happens, a stack's
// single hits included, and shows `_prefix` before the number. With `_followMembers` the label
// floats `_heightAboveMembers` over the middle of the shown members wherever they walk (an enemy
// crowd pulled into a battle), instead of staying where the scene put it.

#include "platform/core/Component.hpp"

#include <array>
#include <string>

namespace platform {
class TextMesh;
}

namespace Vantor::PopulatedEntity {
class PopulatedEntity;
}

namespace Vantor::PopulationManagers {
class PopulationManagerBase;
}

namespace Vantor {

class PopulationLabel : public platform::Component {
public:
    platform::Ref<PopulationManagers::PopulationManagerBase> _populationManager;
    platform::Ref<platform::TextMesh> _label;
    std::string _prefix;
    bool _hideWhenEmpty = true;
    bool _followMembers = false;
    float _heightAboveMembers = 3;

    static void reflect(platform::TypeBuilder<PopulationLabel>& t);

    void onEnable() override;
    void start() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    std::array<platform::Connection, 2> _managerConnections; // while enabled
    void PopulationManager_PopulationChanged(int count);
    void PopulationManager_PopulatedEntityDisabled(PopulatedEntity::PopulatedEntity& entity);
    void show(int count);
};

} // namespace Vantor
