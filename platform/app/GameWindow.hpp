#pragma once
// The program's one SDL window with its OpenGL 3.3 core context: resizable, high-DPI aware (the
// engine's screen is the drawable size in pixels), vsync when the driver allows it, 4x multisampling
// when the driver has it.

#include <string>

struct SDL_Window;

namespace platform {

struct Screen;

class GameWindow {
public:
    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// False, with the reason in `error`, when there is no display or no suitable GL context.
    [[nodiscard]] bool open(const std::string& title, int width, int height, std::string& error);
    bool isOpen() const { return window_ != nullptr; }
    void swap();
    /// Writes the drawable size in pixels and the display's refresh rate (60 when it is unknown).
    void describe(Screen& screen) const;
    SDL_Window* sdl() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
};

} // namespace platform
