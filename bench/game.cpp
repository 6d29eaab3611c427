// A build-stage frame of the game. Method: the real level scene (the second level: the build stage,
// the build screen, the street with its courier, customers and scenery, the cameras) is loaded
// headless with every engine module on the null render and audio back-ends, a tower of 30 square
// blocks (three columns of ten on the tray) is put down through the blocks' own landing rule, and
// once it has settled whole frames of 1/60 s are timed with no input: input, physics (every tower
// block awake or asleep as Bullet decides), the build controller's checks, UI layout, cameras,
// the null draw. Read the figure against the 16.7 ms of a 60 Hz frame and as a ratio between runs.

#include "BenchSupport.hpp"
#include "GameBenchSupport.hpp"

#include "game/Game.hpp"
#include "game/build/BlockChecker.hpp"
#include "game/build/BuildManager.hpp"
#include "platform/app/Platform.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/core/Template.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace platform;

namespace {

constexpr int kColumns = 3;
constexpr int kRows = 10;
constexpr float kCell = 0.3f;
constexpr float kTrayTop = 1.10f;
constexpr float kStageX = 0.62f;

struct GameFrame : game_bench::Level {
    bool setUp(benchmark::State& state) {
        if (!open(state, "bench_game")) return false;
        // An O block's origin is its lower near cell; each block overlaps the one below by a hair so
        // that the first contact lands it.
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kColumns; ++col) {
                const float z = (static_cast<float>(col) - 1.0f) * 2 * kCell - kCell / 2;
                const float y = kTrayTop + static_cast<float>(row) * 2 * kCell + kCell / 2 - 0.002f;
                GameObject& block = engine->instantiate(*square, Vec3(kStageX, y, z), Quat(1, 0, 0, 0));
                if (auto* checker = block.getComponent<BlockChecker>()) checker->droppedFromBar = true;
            }
            runner->step(2);
        }
        runner->step(240);
        if (build->onSceneBlocks.size() != static_cast<std::size_t>(kColumns * kRows)) {
            state.SkipWithError("the tower did not stand");
            return false;
        }
        return true;
    }
};

void BM_BuildStageFrame30BlockTower(benchmark::State& state) {
    GameFrame game;
    if (!game.setUp(state)) return;
    bench_support::timeFrames(state, [&] { game.runner->step(1); });
    state.counters["tower"] = static_cast<double>(BuildManager::instance->onSceneBlocks.size());
}
BENCHMARK(BM_BuildStageFrame30BlockTower)->Unit(benchmark::kMicrosecond);

} // namespace

// The run stage's frame, kept with the run stage's code.
#include "game_run.hpp"

BENCHMARK_MAIN();
