#pragma once
// The game's benchmarks start from the same place: the second level's real scene loaded headless
// with every engine module on the null render and audio back-ends, in a data folder of its own,
// settled for ten frames, with its build controller and the square block's template at hand.

#include "game/Game.hpp"
#include "game/build/BuildManager.hpp"
#include "platform/app/Platform.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/core/Template.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace game_bench {

struct Level {
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::HeadlessRunner> runner;
    BuildManager* build = nullptr;
    platform::Template* square = nullptr;

    /// False, with the benchmark skipped and the reason given, when the level or its parts are missing.
    bool open(benchmark::State& state, const std::string& dataFolder) {
        platform::EngineConfig cfg;
        cfg.screenWidth = 540;
        cfg.screenHeight = 960;
        engine = std::make_unique<platform::Engine>(cfg);
        platform::PlatformOptions options;
        options.headless = true;
        options.services.appName = "stackrun";
        const auto dir = std::filesystem::temp_directory_path() / dataFolder;
        std::filesystem::remove_all(dir);
        options.services.dataDir = dir.string();
        platform::installPlatform(*engine, options);
        registerGame(*engine);
        runner = std::make_unique<platform::HeadlessRunner>(*engine);
        if (!engine->scenes().loadPathNow("game/scenes/level02.json")) {
            state.SkipWithError("the level scene did not load");
            return false;
        }
        runner->step(10);
        build = BuildManager::instance.get();
        square = build ? build->blocksPrefab.at(2).get() : nullptr;
        if (!square || !build->platform) {
            state.SkipWithError("no build controller, tray or square block");
            return false;
        }
        return true;
    }
};

} // namespace game_bench
