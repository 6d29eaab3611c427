#pragma once
// A car on the street: a moving one drives towards the courier (along its own backward axis) once
// the courier is near; a stable one stands still.

#include "platform/core/Component.hpp"
#include "platform/physics/LayerMask.hpp"

#include <span>

class carObstacle : public platform::Component {
public:
    enum class CarType : int { STABLE = 0, MOVING = 1 };

    CarType carType = CarType::STABLE;
    float speed = 5;
    float moveStartDistance = 0;
    platform::LayerMask playerMask;

    static void reflect(platform::TypeBuilder<carObstacle>& t);

    void fixedUpdate() override;
    void move();
};

std::span<const platform::EnumEntry> enumEntries(carObstacle::CarType);
