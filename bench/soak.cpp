// Memory over a long headless run. Method: the kit's program as `crowdkit --headless` makes it
// (whole platform, silent audio, null renderer, the kit's types) plays its build list, switching to
// the next scene every 300 frames and cycling through all of them. Three full cycles warm up (asset
// caches, pools, allocator arenas); the resident set is read then, half way through the measured
// frames and at their end. The allocator keeps some high-water memory in the first half; a run in
// bounded memory then shows "rss_second_half_kB" near 0 however many frames it plays, and the case
// reports an error when the second half grows by more than a few megabytes (before the audio record
// was bounded, it grew by about 3 MB per 100,000 frames). Run one case per process for clean figures.

#include "BenchSupport.hpp"

#include "kit/Kit.hpp"
#include "platform/app/Platform.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SceneManager.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace platform;

namespace {

constexpr int kFramesPerScene = 300;
constexpr double kMostGrowthKb = 2048;

double residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4.0;
}

void SoakSceneSwitching(benchmark::State& state) {
    const auto frames = static_cast<int>(state.range(0));
    LogCapture quiet;
    for (auto _ : state) {
        auto engine = std::make_unique<Engine>();
        engine->screen().width = 1080;
        engine->screen().height = 1920;
        PlatformOptions options;
        options.headless = true;
        options.services.appName = "crowdkit";
        options.services.dataDir = (std::filesystem::temp_directory_path() / "stackrun-soak").string();
        installPlatform(*engine, options);
        Vantor::registerKit(*engine);
        SceneManager& scenes = engine->scenes();
        if (!scenes.loadBuildList("kit/build.json") || !scenes.loadNow(0)) {
            state.SkipWithError("the kit's build list does not load");
            return;
        }
        HeadlessRunner runner(*engine);
        int frame = 0;
        auto play = [&](int n) {
            for (int i = 0; i < n; ++i, ++frame) {
                if (frame % kFramesPerScene == kFramesPerScene - 1)
                    scenes.loadScene((frame / kFramesPerScene + 1) % scenes.sceneCount());
                runner.step(1);
                quiet.clear(); // the capture itself must not grow
            }
        };
        play(3 * kFramesPerScene * scenes.sceneCount());
        const double before = residentKb();
        play(frames / 2);
        const double middle = residentKb();
        play(frames - frames / 2);
        const double after = residentKb();
        const double growth = after - middle;
        state.counters["rss_warm_kB"] = before;
        state.counters["rss_first_half_kB"] = middle - before;
        state.counters["rss_second_half_kB"] = growth;
        state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
        if (growth > kMostGrowthKb) {
            static std::string why;
            why = "memory grows over a long run: " + std::to_string(static_cast<long>(growth)) + " kB";
            state.SkipWithError(why.c_str());
        }
    }
}

} // namespace

BENCHMARK(SoakSceneSwitching)->Arg(100000)->Arg(400000)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
