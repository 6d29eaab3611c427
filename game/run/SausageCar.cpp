/*
 * Shuttles the cart by a routine that covers one leg, a drive and then a turn, and ends by
 * starting the next leg through move. Two toggles choose where each leg goes and which way the
 * cart then faces, by comparing the current value with the first of its pair. start sets both
 * values before the first leg, because the toggles depend on them.
 */
#include "game/run/SausageCar.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/tween/Tweens.hpp"

#include <glm/gtx/norm.hpp>

namespace {
// The engine's vector equality: equal when the squared distance is below 1e-10.
bool approximately(const platform::Vec3& a, const platform::Vec3& b) {
    // The limit on the squared distance amounts to about 0.00001 units of distance.
    return glm::length2(a - b) < 9.99999944e-11f;
}
// An unset reference counts as the world origin, so the cart would drive there.
platform::Vec3 worldPosition(const platform::Ref<platform::GameObject>& o) {
    const platform::GameObject* p = o.get();
    return p ? p->transform().position() : platform::Vec3(0);
}
} // namespace

void SausageCar::reflect(platform::TypeBuilder<SausageCar>& t) {
    t.field("position1", &SausageCar::position1)
        .field("position2", &SausageCar::position2)
        .field("moveType", &SausageCar::moveType)
        .field("moveTime", &SausageCar::moveTime)
        .field("rotationTime", &SausageCar::rotationTime)
        .field("epsilon", &SausageCar::epsilon)
        .field("reachedToTarget", &SausageCar::reachedToTarget)
        .field("rotated", &SausageCar::rotated)
        .field("currentTarget", &SausageCar::currentTarget)
        .field("currentTargetRotation", &SausageCar::currentTargetRotation)
        .field("TargetRotation1", &SausageCar::TargetRotation1)
        .field("TargetRotation2", &SausageCar::TargetRotation2)
        .op("move", &SausageCar::move)
        .op("changeTarget", &SausageCar::changeTarget)
        .op("changeRotationTarget", &SausageCar::changeRotationTarget);
}

void SausageCar::start() {
    // The first leg begins by toggling away from this value, so the cart drives to position2
    // first.
    currentTarget = worldPosition(position1);
    // These assignments replace whatever rotations the scene has stored in the fields.
    TargetRotation1 = platform::Vec3(0, 0, 0);
    TargetRotation2 = platform::Vec3(0, 180, 0);
    currentTargetRotation = platform::Vec3(0, 0, 0);
    move();
}

void SausageCar::move() {
    startRoutine(patrol());
}

// Both points are read anew for each leg. With position1 at x 0 and position2 at x 10 the targets
// run 10, 0, 10; if position1 has moved since it was the target, the comparison fails and it is
// chosen again.
void SausageCar::changeTarget() {
    const platform::Vec3 first = worldPosition(position1);
    currentTarget = approximately(currentTarget, first) ? worldPosition(position2) : first;
    reachedToTarget = true;
}

void SausageCar::changeRotationTarget() {
    currentTargetRotation =
        approximately(currentTargetRotation, TargetRotation1) ? TargetRotation2 : TargetRotation1;
    reachedToTarget = false;
}

platform::Routine SausageCar::patrol() {
    changeTarget();
    platform::tw::move(transform(), currentTarget, moveTime).setEase(moveType);
    // Waits exactly as long as the tween takes, so the turn starts when the drive is over.
    co_await platform::WaitForSeconds{moveTime};
    changeRotationTarget();
    platform::tw::localRotate(transform(), currentTargetRotation, rotationTime, platform::RotateMode::Fast);
    co_await platform::WaitForSeconds{rotationTime};
    // Starts a fresh routine and lets this one finish, so the legs do not nest.
    move();
}
