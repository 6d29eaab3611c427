#pragma once
// Sets the transformation level of each single member that passes through it.

#include "platform/core/Component.hpp"
#include "platform/physics/PhysicsListeners.hpp"

namespace Vantor {

class TransformationSingle : public platform::Component, public platform::TriggerListener {
public:
    int _levelToSet = 1;

    static void reflect(platform::TypeBuilder<TransformationSingle>& t);

    void onTriggerEnter(platform::Collider& other) override;
};

} // namespace Vantor
