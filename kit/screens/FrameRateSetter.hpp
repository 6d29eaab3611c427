#pragma once
// Sets the target frame rate to the screen's refresh rate once, right after the first scene has
// loaded. registerScreenTypes installs the one-shot hook (FrameRateSetter::Hook, a subsystem whose
// sceneLoaded runs it the first time and never again).

#include "platform/core/Subsystem.hpp"

namespace platform {
class Engine;
}

namespace Vantor {

class FrameRateSetter {
public:
    FrameRateSetter() = delete;

    class Hook : public platform::Subsystem {
    public:
        void sceneLoaded(platform::Engine& engine) override;
        bool done() const { return done_; }

    private:
        bool done_ = false;
    };

    /// Adds the hook to the engine unless it is there already.
    static void install(platform::Engine& engine);

private:
    static void SetFrameRate(platform::Engine& engine);
};

} // namespace Vantor
