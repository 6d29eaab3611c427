#pragma once
// The delivery point in front of a customer. The first collider to enter settles it: the courier
// with a matching bottom-layer block gets a delivery (success colour, count, gold, coin label,
// sound); anything else is a miss (failure colour). A settled point ignores everything after.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/PhysicsListeners.hpp"

namespace platform {
class MeshRenderer;
class TextMesh;
} // namespace platform
class Customer;

class customerPoint : public platform::Component, public platform::TriggerListener {
public:
    platform::Ref<Customer> customer;
    platform::Ref<platform::MeshRenderer> renderer;
    platform::Color defaultColor{1, 1, 1, 1};
    platform::Color successColor{0, 1, 0, 1};
    platform::Color failureColor{1, 0, 0, 1};
    platform::Ref<platform::GameObject> coinInfo;
    /// A label standing in the street above the customer, so it stays with the customer.
    platform::Ref<platform::TextMesh> coinText;
    bool trigered = false;

    static void reflect(platform::TypeBuilder<customerPoint>& t);

    void awake() override;
    void onTriggerEnter(platform::Collider& other) override;

    void setTextInfo();
};
