/*
 * Drives an engine one fixed frame at a time until the count is used up or quit is requested.
 */
#include "platform/core/HeadlessRunner.hpp"

#include "platform/core/Engine.hpp"

#include <cmath>

namespace platform {

void HeadlessRunner::step(int frames) {
    for (int i = 0; i < frames && !engine_.quitRequested(); ++i)
        engine_.runFrame(step_);
}

void HeadlessRunner::runFor(float seconds) {
    // The small slack absorbs float error: a quotient of 60.00001 gives 60 frames, not 61.
    step(static_cast<int>(std::ceil(seconds / step_ - 1e-4f)));
}

} // namespace platform
