#pragma once
// A run-stage frame of the game, included by game.cpp (bench_game). Method: the second level's real
// scene (build stage and screen, the whole street with its houses, decorations, customers, delivery
// points, pigeons and parked car, the run HUD, the cameras) is loaded headless on the null render
// and audio back-ends; a stack of 20 square blocks (two columns of ten) is put down through the
// blocks' own landing rule, the start control's operation starts the run, and once the run camera
// has taken over whole frames of 1/60 s are timed with no input: the courier's two movement steps,
// the stack's sway over all 20 blocks with its reference tween, the moving obstacles' nearness
// tests, the delivery triggers, physics, UI, cameras and the null draw. The courier is put back
// to the start of the street before the pigeons wake, so every timed frame is a run-stage
// frame with the whole stack. Read the figure against the 16.7 ms of a 60 Hz frame.

#include "BenchSupport.hpp"
#include "GameBenchSupport.hpp"

#include "game/Game.hpp"
#include "game/build/BlockChecker.hpp"
#include "game/build/BuildManager.hpp"
#include "game/flow/levelManager.hpp"
#include "platform/app/Platform.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/core/Template.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace run_bench {

using namespace platform;

struct RunFrame : game_bench::Level {
    bool setUp(benchmark::State& state) {
        if (!open(state, "bench_game_run")) return false;
        const Vec3 tray = build->platform->transform().position();
        constexpr float kCell = 0.3f;
        for (int row = 0; row < 10; ++row) {
            for (int col = 0; col < 2; ++col) {
                const float z = (static_cast<float>(col) - 0.5f) * 2 * kCell - kCell / 2;
                const float y = tray.y + 0.06f + static_cast<float>(row) * 2 * kCell + kCell / 2 - 0.002f;
                GameObject& block =
                    engine->instantiate(*square, Vec3(tray.x, y, tray.z + z), Quat(1, 0, 0, 0));
                if (auto* checker = block.getComponent<BlockChecker>()) checker->droppedFromBar = true;
            }
            runner->step(2);
        }
        runner->step(240);
        if (build->holdingBlocks.size() != 20) {
            state.SkipWithError("the stack did not stand");
            return false;
        }
        levelManager::instance->startRunningLevel();
        runner->step(90);
        if (levelManager::instance->currentLevel != levelManager::LevelType::RUNNING) {
            state.SkipWithError("the run did not start");
            return false;
        }
        return true;
    }

    void frame() {
        runner->step(1);
        Transform& courier = levelManager::instance->player->transform();
        const Vec3 p = courier.position();
        if (p.x > 14) courier.setPosition(Vec3(4, p.y, p.z));
    }
};

inline void BM_RunStageFrame20BlockStack(benchmark::State& state) {
    RunFrame game;
    if (!game.setUp(state)) return;
    bench_support::timeFrames(state, [&] { game.frame(); });
    state.counters["stack"] = static_cast<double>(BuildManager::instance->holdingBlocks.size());
}
BENCHMARK(BM_RunStageFrame20BlockStack)->Unit(benchmark::kMicrosecond);

} // namespace run_bench
