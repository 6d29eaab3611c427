/*
 * Runs one kit scene in a headless engine and turns a route into finger moves. Each step of
 * frames() first lets steer() queue a move for the coming frame, then advances the engine once;
 * runUntil() steps through frames(), so it steers too. press() and release() keep the finger state
 * that steer() reads. Input is stamped one past the current frame count, so it must be queued
 * before the step that plays it.
 */
#include "e2e/KitTrack.hpp"

#include "kit/Kit.hpp"
#include "platform/app/Platform.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/input/Input.hpp"

#include <algorithm>
#include <stdexcept>

namespace kit_e2e {

namespace {
// The joystick's full deflection: its range (0.18 of the screen width) in pixels.
constexpr float kFullDeflectionPixels = 97;
// Pixels of deflection per unit the runner is off its line; full deflection from 0.8 units away.
constexpr float kSteerGain = kFullDeflectionPixels / 0.8f;
} // namespace

KitTrack::KitTrack(int buildIndex) {
    platform::Engine& e = t.engine();
    e.screen().width = kWindowWidth;
    e.screen().height = kWindowHeight;
    platform::PlatformOptions options;
    options.headless = true;
    options.services.appName = "crowdkit";
    options.services.dataDir = testing_support::freshTempDir("kit_e2e");
    platform::installPlatform(e, options);
    Vantor::registerKit(e);
    e.subsystem<platform::Input>()->script();
    // A constructor cannot hold gtest's fatal assertions, so a failed load is recorded and
    // construction goes on.
    EXPECT_TRUE(e.scenes().loadBuildList("kit/build.json"));
    EXPECT_TRUE(e.scenes().loadNow(buildIndex)) << "build index " << buildIndex;
}

// Looked up afresh on each call, so no pointer is kept across a scene load.
platform::GameObject& KitTrack::runner() {
    platform::GameObject* r = engine().find("Runner");
    if (!r) throw std::runtime_error("the scene has no Runner");
    return *r;
}

Vantor::PopulationManagers::PopulationManagerBase& KitTrack::population() {
    auto* p = runner().getComponent<Vantor::PopulationManagers::PopulationManagerBase>();
    if (!p) throw std::runtime_error("the Runner has no population manager");
    return *p;
}

int KitTrack::shown() {
    return static_cast<int>(population().ShownPopulatedEntities().size());
}

platform::Vec3 KitTrack::runnerPosition() {
    return runner().transform().position();
}

void KitTrack::play(const platform::ScriptedInput& script) {
    engine().subsystem<platform::Input>()->setScript(script);
}

void KitTrack::press(platform::Vec2 at) {
    pressAt_ = at;
    down_ = true;
    pressFrame_ = engine().time().frameCount + 1;
    engine().subsystem<platform::Input>()->script().press(pressFrame_, at);
}

void KitTrack::release() {
    // Cleared at once, so steer() adds no move to the frame that lifts the finger.
    down_ = false;
    engine().subsystem<platform::Input>()->script().release(engine().time().frameCount + 1, pressAt_);
}

void KitTrack::steer() {
    // The joystick centres itself where the finger lands in its down frame, so the finger moves
    // only from the frame after.
    if (!down_ || route_.empty() || engine().time().frameCount + 1 <= pressFrame_) return;
    const platform::Vec3 p = runnerPosition();
    // The last leg reached wins, so legs must be in rising fromZ; before the first one its x
    // already applies.
    float target = route_.front().x;
    for (const RouteLeg& leg : route_)
        if (p.z >= leg.fromZ) target = leg.x;
    // The gain is 121.25 pixels per unit: 0.4 units off gives 48.5 pixels, 1.4 would give about
    // 170 and is held to 97. The offset counts from the press point, so it doesn't build up over
    // frames.
    const float dx = std::clamp((target - p.x) * kSteerGain, -kFullDeflectionPixels, kFullDeflectionPixels);
    engine().subsystem<platform::Input>()->script().move(engine().time().frameCount + 1,
                                                         {pressAt_.x + dx, pressAt_.y});
}

void KitTrack::frames(int n) {
    for (int i = 0; i < n; ++i) {
        steer();
        t.frames(1);
    }
}

bool KitTrack::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        frames(1);
    }
    // Catches a condition that the last permitted frame made true.
    return done();
}

bool KitTrack::shownInScene(const std::string& path) {
    // Only the first slash splits off the root. A missing object gives false, just like a hidden
    // one.
    const auto slash = path.find('/');
    platform::GameObject* root = engine().find(path.substr(0, slash));
    if (!root) return false;
    if (slash == std::string::npos) return root->activeInHierarchy();
    platform::Transform* t = root->transform().find(path.substr(slash + 1));
    return t && t->gameObject().activeInHierarchy();
}

} // namespace kit_e2e
