/*
 * Sets up a headless engine with the game registered and plays it through scripted touches. The
 * constructor loads just the build list; a scene comes with launch or loadNow. Taps and drags are
 * only queued for coming frames, and idle_ keeps the frame the script returned for the last one,
 * so that gestures follow one another. They play out as frames are run, for example by
 * finishGestures or runUntil.
 */
#include "e2e/GameSession.hpp"

#include "game/Game.hpp"
#include "platform/app/Platform.hpp"
#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/RectTransform.hpp"

#include <algorithm>
#include <stdexcept>

namespace game_e2e {

GameSession::GameSession(std::string dir) {
    platform::Engine& e = t.engine();
    e.screen().width = kWindowWidth;
    e.screen().height = kWindowHeight;
    dataDir = dir.empty() ? testing_support::freshTempDir("game_e2e") : std::move(dir);
    platform::PlatformOptions options;
    options.headless = true;
    options.services.appName = "stackrun";
    options.services.dataDir = dataDir;
    platform::installPlatform(e, options);
    registerGame(e);
    e.subsystem<platform::Input>()->script();
    // EXPECT, because gtest's ASSERT macros return from the function and can't be used in a
    // constructor.
    EXPECT_TRUE(e.scenes().loadBuildList("game/build.json"));
}

void GameSession::launch() {
    EXPECT_TRUE(loadNow(0));
}

bool GameSession::loadNow(int buildIndex) {
    return engine().scenes().loadNow(buildIndex);
}

int GameSession::active() {
    return engine().scenes().activeBuildIndex();
}

platform::ScriptedInput& GameSession::script() {
    return engine().subsystem<platform::Input>()->script();
}

// With frameCount 10 and idle_ 18 a new gesture starts at 18; by frame 30 it starts at 31, never
// in a frame already begun.
std::uint64_t GameSession::next() {
    return std::max<std::uint64_t>(engine().time().frameCount + 1, idle_);
}

platform::Vec2 GameSession::screenPointOf(const std::string& path) {
    const auto slash = path.find('/');
    platform::GameObject* root = engine().find(path.substr(0, slash));
    platform::Transform* t = root ? &root->transform() : nullptr;
    if (t && slash != std::string::npos) t = t->find(path.substr(slash + 1));
    auto* rect = t ? t->gameObject().getComponent<platform::RectTransform>() : nullptr;
    if (!rect) throw std::runtime_error("no UI element at " + path);
    return rect->screenRect().center();
}

void GameSession::tapControl(const std::string& path) {
    tap(screenPointOf(path));
}

void GameSession::tap(platform::Vec2 at) {
    idle_ = script().tap(next(), at, 0);
}

void GameSession::drag(platform::Vec2 from, platform::Vec2 to, int n) {
    idle_ = script().drag(next(), from, to, n, 0);
}

// Stops one frame short of idle_: for 18 it runs up to frame 17, and next() then gives exactly 18.
void GameSession::finishGestures() {
    while (engine().time().frameCount + 1 < idle_)
        t.frames(1);
}

bool GameSession::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        t.frames(1);
    }
    // Looks once more, so that a condition met by the last frame still counts.
    return done();
}

} // namespace game_e2e
