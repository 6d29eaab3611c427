#pragma once
// Sets the forward speed of the nearest runner mover on its object or above it whenever enabled,
// so a level piece can change the pace by being shown.

#include "platform/core/Component.hpp"

namespace Vantor::Locomotion {

class MoveSpeedDefinition : public platform::Component {
public:
    float MoveSpeed = 5;

    static void reflect(platform::TypeBuilder<MoveSpeedDefinition>& t);

    void onEnable() override;
};

} // namespace Vantor::Locomotion
