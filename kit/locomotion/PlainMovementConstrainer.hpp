#pragma once
// Keeps the runner between -_xLimit and _xLimit. The test uses the position before the motion, so a
// runner may pass the limit by one update's motion and is then held there.

#include "kit/locomotion/MovementConstrainerBase.hpp"

namespace Vantor::Locomotion {

class PlainMovementConstrainer : public MovementConstrainerBase {
public:
    float _xLimit = 0;

    static void reflect(platform::TypeBuilder<PlainMovementConstrainer>& t);

    platform::Vec3 GetConstrainedMotion(platform::Vec3 motionVector, platform::Vec3 position) override;
};

} // namespace Vantor::Locomotion
