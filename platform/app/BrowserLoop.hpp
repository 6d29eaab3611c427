#pragma once
// In the browser the page owns the frame loop: the program hands it a frame callback and returns
// from main, and the page calls back once per animation frame. So the engine and its window move
// to the heap here and live as long as the page.

#include <memory>

namespace platform {

class Engine;
class GameWindow;

/// Starts the page's frame loop over the engine and its window (browser builds only).
void runInBrowser(std::unique_ptr<Engine> engine, std::unique_ptr<GameWindow> window);

} // namespace platform
