#pragma once
// A sausage cart that shuttles between two points for as long as the scene lives, turning round at
// each end.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/tween/Ease.hpp"

class SausageCar : public platform::Component {
public:
    platform::Ref<platform::GameObject> position1;
    platform::Ref<platform::GameObject> position2;
    platform::Ease moveType = platform::Ease::InOutSine;
    float moveTime = 2;
    float rotationTime = 0.5f;
    float epsilon = 0.1f;
    bool reachedToTarget = false;
    bool rotated = false;
    platform::Vec3 currentTarget{0};
    platform::Vec3 currentTargetRotation{0};
    platform::Vec3 TargetRotation1{0, 0, 0};
    platform::Vec3 TargetRotation2{0, 180, 0};

    static void reflect(platform::TypeBuilder<SausageCar>& t);

    void start() override;

    void move();
    void changeTarget();
    void changeRotationTarget();

private:
    platform::Routine patrol();
};
