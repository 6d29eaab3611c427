#pragma once
#include <cstdint>

namespace platform {

/// The clocks of one engine. Frame time is the real frame time, capped, times the time scale.
struct Time {
    float deltaTime = 0;          ///< game seconds of this frame (the physics step inside physics steps)
    float unscaledDeltaTime = 0;  ///< real seconds of this frame
    float fixedDeltaTime = 0.02f; ///< physics step length
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f;
    double time = 0;                 ///< game seconds since start
    double unscaledTime = 0;         ///< real seconds since start (frame-based)
    double realtimeSinceStartup = 0; ///< wall clock (simulated in headless runs)
    double fixedTime = 0;
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1; ///< -1: as fast as the display allows
    bool inFixedStep = false;
    /// Frame time as components see it: inside a physics step it is the physics step length.
    float frameDelta() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

/// The screen the engine draws to; headless runs use a configured size.
struct Screen {
    int width = 1080;
    int height = 1920;
    int refreshRate = 60;
};

} // namespace platform
