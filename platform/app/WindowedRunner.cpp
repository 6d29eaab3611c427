/*
 * Drives an engine from a window: each step polls events, picks the frame's length, runs the
 * engine, calls the caller's hook and swaps the buffers. run calls begin and then loops over step,
 * adding the wait for the target frame rate, which a host calling step itself must provide. begin
 * has to come first, as it sets the clock, the frame counter and the listeners.
 */
#include "platform/app/WindowedRunner.hpp"

#include "platform/app/GameWindow.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SdlEventListener.hpp"

#include <SDL.h>

#include <vector>

namespace platform {

// Listeners are gathered once as plain pointers, so a subsystem added later gets no events until
// the next begin. closed_ is not reset here.
void WindowedRunner::begin(float fixedStep) {
    listeners_.clear();
    for (const auto& s : engine_.subsystems())
        if (auto* l = dynamic_cast<SdlEventListener*>(s.get())) listeners_.push_back(l);
    fixedStep_ = fixedStep;
    ticksPerSecond_ = static_cast<double>(SDL_GetPerformanceFrequency());
    last_ = SDL_GetPerformanceCounter();
    frame_ = 0;
    window_.describe(engine_.screen());
}

bool WindowedRunner::step(const std::function<void(std::uint64_t)>& afterFrame) {
    if (closed_ || engine_.quitRequested()) return false;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Polling goes on after a close, so listeners still get the remaining events before the
        // frame is skipped.
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) ||
            (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE))
            closed_ = true;
        if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                          e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED))
            window_.describe(engine_.screen());
        for (SdlEventListener* l : listeners_)
            l->onSdlEvent(e);
    }
    if (closed_) return false;

    const std::uint64_t now = SDL_GetPerformanceCounter();
    // A recorded time wins over the fixed step, which wins over wall time. frame_ counts finished
    // frames, so the one about to run is frame_ + 1.
    float real = fixedStep_ > 0 ? fixedStep_ : static_cast<float>((now - last_) / ticksPerSecond_);
    if (frameTime_)
        if (const std::optional<float> recorded = frameTime_(frame_ + 1)) real = *recorded;
    last_ = now;
    engine_.runFrame(real);
    ++frame_;
    if (afterFrame) afterFrame(frame_);
    window_.swap();
    return true;
}

void WindowedRunner::run(int frames, float fixedStep, const std::function<void(std::uint64_t)>& afterFrame) {
    begin(fixedStep);
    while (frames < 0 || frame_ < static_cast<std::uint64_t>(frames)) {
        const std::uint64_t frameStart = SDL_GetPerformanceCounter();
        if (!step(afterFrame)) break;

        // Vsync already holds the loop to the display; a lower target (or no vsync) waits here.
        const int target = engine_.time().targetFrameRate;
        if (fixedStep <= 0 && target > 0) {
            const double budget = 1.0 / target;
            // Sleeps while more than 2 ms remain and spins for the rest, because a sleep can
            // overrun. At 60 frames a second with 6 ms spent, 10.67 ms are left and the delay is 9
            // ms.
            for (;;) {
                const double spent = (SDL_GetPerformanceCounter() - frameStart) / ticksPerSecond_;
                if (spent >= budget) break;
                const double left = budget - spent;
                if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000.0));
            }
        }
    }
}

} // namespace platform
