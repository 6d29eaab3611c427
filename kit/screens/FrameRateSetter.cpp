/*
 * Copies the screen's refresh rate into the engine's target frame rate, through a subsystem that
 * acts once.
 */
#include "kit/screens/FrameRateSetter.hpp"

#include "platform/core/Engine.hpp"

namespace Vantor {

void FrameRateSetter::Hook::sceneLoaded(platform::Engine& engine) {
    if (done_) return;
    done_ = true;
    SetFrameRate(engine);
}

void FrameRateSetter::install(platform::Engine& engine) {
    // A second hook would carry its own unset flag.
    if (!engine.subsystem<Hook>()) engine.addSubsystem<Hook>();
}

void FrameRateSetter::SetFrameRate(platform::Engine& engine) {
    engine.time().targetFrameRate = engine.screen().refreshRate;
}

} // namespace Vantor
