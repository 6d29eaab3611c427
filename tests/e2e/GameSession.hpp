#pragma once
// The stackrun program played headless as the program plays it: the whole engine layer, the game's
// types, its build list, the program's window size and 1/60 s frames, a fresh private data folder,
// and scripted touches and taps as the only input. Screen positions of controls are read from the
// scene the way a player reads them off the screen.

#include "support/TestEngine.hpp"

#include "platform/core/Math.hpp"
#include "platform/input/ScriptedInput.hpp"

#include <functional>
#include <string>

namespace game_e2e {

inline constexpr int kWindowWidth = 540;
inline constexpr int kWindowHeight = 960;

class GameSession {
public:
    /// A fresh data folder (or `dataDir`, kept as it is), the build list loaded, nothing shown yet.
    explicit GameSession(std::string dataDir = {});

    platform::Engine& engine() { return t.engine(); }
    /// Starts the program the way it starts: build index 0.
    void launch();
    bool loadNow(int buildIndex);
    int active();

    /// Centre on the screen (pixels, origin bottom-left) of the UI element at a scene path.
    platform::Vec2 screenPointOf(const std::string& path);
    /// A tap on a UI element; returns the first frame after it.
    void tapControl(const std::string& path);
    void tap(platform::Vec2 at);
    /// A finger drag from `from` to `to` over `frames` frames (then lifted).
    void drag(platform::Vec2 from, platform::Vec2 to, int frames);
    void frames(int n) { t.frames(n); }
    bool runUntil(const std::function<bool()>& done, int maxFrames);
    /// Steps frames until every queued gesture has been played.
    void finishGestures();

    testing_support::TestEngine t;
    std::string dataDir;

private:
    platform::ScriptedInput& script();
    std::uint64_t next();
    std::uint64_t idle_ = 0;
};

} // namespace game_e2e
