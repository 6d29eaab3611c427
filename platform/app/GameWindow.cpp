#include "platform/app/GameWindow.hpp"

#include "platform/core/Time.hpp"
#include "platform/render/GlApi.hpp"

#include <SDL.h>

namespace platform {

GameWindow::~GameWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GameWindow::open(const std::string& title, int width, int height, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() +
                "); run with --headless, or set SDL_VIDEODRIVER=offscreen";
        return false;
    }
    videoStarted_ = true;
    // With no display SDL falls back to a driver that shows nothing: the program would then run on
    // unseen for ever. Those drivers are for who asks for them by name (screenshots, tests).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((driver == "offscreen" || driver == "dummy") && (!asked || !*asked)) {
        error = "no display to show a window on (no X11 or Wayland display found; DISPLAY is " +
                std::string(SDL_getenv("DISPLAY") ? "\"" + std::string(SDL_getenv("DISPLAY")) + "\""
                                                  : "not set") +
                "); run with --headless, or set SDL_VIDEODRIVER=offscreen to draw without showing "
                "(for --screenshot-at)";
        return false;
    }
    // Multisampled first; some drivers only offer a plain framebuffer.
    for (int samples : {4, 0}) {
        // The flavour the renderer's GlApi.hpp is built for: ES 3.0 (WebGL2) in the browser.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlEs ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            kGlEs ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window_ =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (context_) break;
        error = SDL_GetError();
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (!context_) {
        error = std::string(kGlEs ? "no WebGL2 context (" : "no OpenGL 3.3 core context (") + error + ")";
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Adaptive vsync where offered, else plain vsync; without either the frame-rate cap still holds.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    return true;
}

void GameWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

void GameWindow::describe(Screen& screen) const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w > 0 && h > 0) {
        screen.width = w;
        screen.height = h;
    }
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        screen.refreshRate = mode.refresh_rate;
    else
        screen.refreshRate = 60;
}

} // namespace platform
