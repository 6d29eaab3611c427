#include "platform/app/BrowserLoop.hpp"

#ifdef __EMSCRIPTEN__
#include "platform/app/GameWindow.hpp"
#include "platform/app/WindowedRunner.hpp"
#include "platform/core/Engine.hpp"

#include <emscripten.h>

namespace platform {

namespace {
struct BrowserProgram {
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<WindowedRunner> runner;
};

// The page's program: the one piece of state the browser's frame callback can reach.
std::unique_ptr<BrowserProgram> running;

void browserFrame(void*) {
    if (!running->runner->step({})) {
        emscripten_cancel_main_loop();
        // The engine frees its GL objects while the window's context is still alive.
        running->runner.reset();
        running->engine.reset();
        running.reset();
    }
}
} // namespace

// What the page (and its tests) may ask of the running program.
extern "C" {
EMSCRIPTEN_KEEPALIVE int programActiveScene() {
    return running ? running->engine->scenes().activeBuildIndex() : -1;
}
EMSCRIPTEN_KEEPALIVE double programFrameCount() {
    return running ? static_cast<double>(running->engine->time().frameCount) : -1.0;
}
}

void runInBrowser(std::unique_ptr<Engine> engine, std::unique_ptr<GameWindow> window) {
    running = std::make_unique<BrowserProgram>();
    running->window = std::move(window);
    running->engine = std::move(engine);
    running->runner = std::make_unique<WindowedRunner>(*running->engine, *running->window);
    running->runner->begin(0.0f);
    // 0 frames a second: the browser's own animation frames pace the loop; main returns at once.
    emscripten_set_main_loop_arg(browserFrame, nullptr, 0, 0);
}

} // namespace platform
#endif
