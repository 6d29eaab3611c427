#pragma once
// The frame loop of a window: hands every SDL event to the subsystems that listen for them, keeps
// the engine's screen in step with the window, runs a frame, lets the caller look at it before it
// is shown (screenshots, dumps), shows it, and holds the loop to the target frame rate. Closing the
// window or pressing Escape ends the loop.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

class Engine;
class GameWindow;
class SdlEventListener;

class WindowedRunner {
public:
    WindowedRunner(Engine& engine, GameWindow& window) : engine_(engine), window_(window) {}

    /// Runs until the window closes, the game quits, or `frames` frames have run (-1: no limit).
    /// With `fixedStep` > 0 each frame advances the clocks by that much instead of the wall time.
    /// `afterFrame(n)` is called once frame n (from 1) is drawn and before it is shown.
    void run(int frames, float fixedStep, const std::function<void(std::uint64_t)>& afterFrame);
    bool closedByUser() const { return closed_; }
    /// Frames for which `frameTime(n)` gives a time last that long (a replay's recorded times).
    void setFrameTimes(std::function<std::optional<float>(std::uint64_t frame)> frameTime) {
        frameTime_ = std::move(frameTime);
    }

    /// The loop one frame at a time, for a host that owns the loop (the browser): begin once, then
    /// step every frame until it returns false (the window closed or the game quit).
    void begin(float fixedStep);
    bool step(const std::function<void(std::uint64_t)>& afterFrame);

private:
    Engine& engine_;
    GameWindow& window_;
    bool closed_ = false;
    std::vector<SdlEventListener*> listeners_;
    std::function<std::optional<float>(std::uint64_t)> frameTime_;
    float fixedStep_ = 0;
    double ticksPerSecond_ = 1;
    std::uint64_t last_ = 0;
    std::uint64_t frame_ = 0;
};

} // namespace platform
