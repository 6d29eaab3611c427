/*
 * Drops the sideways part of a motion that leads further out once the runner is past the limit.
 */
#include "kit/locomotion/PlainMovementConstrainer.hpp"

namespace Vantor::Locomotion {

void PlainMovementConstrainer::reflect(platform::TypeBuilder<PlainMovementConstrainer>& t) {
    t.field("_xLimit", &PlainMovementConstrainer::_xLimit);
}

platform::Vec3 PlainMovementConstrainer::GetConstrainedMotion(platform::Vec3 motion,
                                                              platform::Vec3 position) {
    // With a limit of 3, at x = 3.1 a motion of +0.2 becomes 0 but -0.2 passes.
    if (position.x > _xLimit && motion.x > 0)
        motion.x = 0;
    else if (motion.x < 0 && position.x < -_xLimit)
        motion.x = 0;
    return motion;
}

} // namespace Vantor::Locomotion
