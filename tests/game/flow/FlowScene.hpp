#pragma once
// A headless engine with the whole engine layer and the game's types, a private data folder of its
// own, a recorder in place of the analytics client, and a build list of fixture scenes: index 0
// and 14 are plain scenes (a title and a shop without a level controller), 1 to 13 the fixture
// level of tests/fixtures/game/flow/level.json.

#include "support/TestEngine.hpp"

#include "game/Game.hpp"
#include "game/flow/GameData.hpp"
#include "game/flow/SaveSystem.hpp"
#include "game/flow/levelManager.hpp"
#include "platform/app/Platform.hpp"
#include "platform/core/Engine.hpp"
#include "platform/services/AnalyticsRecorder.hpp"
#include "platform/services/Services.hpp"

#include <string>
#include <vector>

namespace flow_test {

using Event = platform::AnalyticsRecorder::Event;
using platform::ProgressionStatus;

class FlowScene {
public:
    static constexpr const char* kLevel = "game/flow/level.json";
    static constexpr const char* kPlain = "game/flow/plain.json";

    FlowScene() : t(testing_support::fixturesDir()) {
        platform::Engine& e = t.engine();
        dir = testing_support::freshTempDir("flow");
        platform::PlatformOptions options;
        options.headless = true;
        options.services.appName = "stackrun";
        options.services.dataDir = dir;
        platform::installPlatform(e, options);
        registerGame(e);
        analytics = &e.subsystem<platform::Services>()->setAnalytics<platform::AnalyticsRecorder>();
        std::vector<std::string> list(15, kLevel);
        list.front() = kPlain;
        list.back() = kPlain;
        e.scenes().setBuildList(list);
    }

    platform::Engine& engine() { return t.engine(); }
    /// The persistent game data, resuming `savedLevel` (so its start-up does not change scene).
    GameData& gameData(int savedLevel) {
        SaveSystem::saveLevel(savedLevel);
        platform::GameObject& o = engine().createObject("Game Data");
        return o.addComponent<GameData>();
    }
    bool load(int buildIndex) { return engine().scenes().loadNow(buildIndex); }
    int active() { return engine().scenes().activeBuildIndex(); }
    levelManager& level() { return *levelManager::instance; }
    void frames(int n = 1) { t.frames(n); }
    std::string file(const char* name) const { return dir + name; }

    testing_support::TestEngine t;
    std::string dir;
    platform::AnalyticsRecorder* analytics = nullptr;
};

} // namespace flow_test
