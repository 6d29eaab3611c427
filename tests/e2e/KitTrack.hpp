#pragma once
// One of the kit program's scenes played headless the way the program plays it: the whole engine
// layer, the kit, the program's window size and 1/60 s frames, with a finger on the screen as the
// only input. The finger steers like a player watching the screen: it holds the joystick towards
// the x a route gives for the runner's current distance down the track.

#include "support/TestEngine.hpp"

#include "kit/population/PopulationManagerBase.hpp"
#include "platform/core/Math.hpp"
#include "platform/input/ScriptedInput.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kit_e2e {

/// From `fromZ` on (the runner's distance down the track) the finger steers towards `x`.
struct RouteLeg {
    float fromZ;
    float x;
};
using Route = std::vector<RouteLeg>;

inline constexpr int kWindowWidth = 540;
inline constexpr int kWindowHeight = 960;

class KitTrack {
public:
    /// Loads the build list's scene `buildIndex` with the program's set-up.
    explicit KitTrack(int buildIndex);

    platform::Engine& engine() { return t.engine(); }
    platform::GameObject& runner();
    Vantor::PopulationManagers::PopulationManagerBase& population();
    int shown();
    platform::Vec3 runnerPosition();
    /// Plays a fixed input script instead of steering.
    void play(const platform::ScriptedInput& script);
    /// The finger goes down at `at` (pixels) and stays down until release().
    void press(platform::Vec2 at = {270, 170});
    void release();
    void follow(Route route) { route_ = std::move(route); }
    /// Steps frames, steering each one while the finger is down.
    void frames(int n);
    /// Steps until `done` holds or `maxFrames` have passed; false on the time-out.
    bool runUntil(const std::function<bool()>& done, int maxFrames);
    /// Whether the object at a scene path ("HUD/CompletePanel") is shown.
    bool shownInScene(const std::string& path);

    testing_support::TestEngine t;

private:
    void steer();
    bool down_ = false;
    std::uint64_t pressFrame_ = 0;
    platform::Vec2 pressAt_{0};
    Route route_;
};

} // namespace kit_e2e
