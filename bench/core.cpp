// Engine core costs. Method: each case builds its world once, then times the operation alone;
// figures are read as ratios between cases and runs on one machine, not as absolute times.

#include "BenchSupport.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SceneLoader.hpp"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

class Spinner : public Component {
public:
    float angle = 0;
    void update() override { angle += engine().time().deltaTime; }
    static void reflect(TypeBuilder<Spinner>& t) { t.field("angle", &Spinner::angle); }
};

class Waiter : public Component {
public:
    int resumed = 0;
    Routine loop() {
        for (;;) {
            ++resumed;
            co_await nextFrame();
        }
    }
};

// A template of 20 objects and a scene of 1,000 objects.
std::string benchAssets() {
    Json tpl;
    Json root = {{"name", "Root"}, {"components", Json::array({{{"type", "Spinner"}}})}};
    Json kids = Json::array();
    for (int i = 0; i < 19; ++i)
        kids.push_back({{"name", "Part " + std::to_string(i)},
                        {"position", {i, 0, 0}},
                        {"components", Json::array({{{"type", "Spinner"}}})}});
    root["children"] = kids;
    tpl["root"] = root;
    Json scene;
    Json objs = Json::array();
    for (int i = 0; i < 1000; ++i)
        objs.push_back({{"name", "Object " + std::to_string(i)},
                        {"position", {i % 40, 0, i / 40}},
                        {"components", Json::array({{{"type", "Spinner"}, {"fields", {{"angle", i}}}}})}});
    scene["objects"] = objs;
    return bench_support::writeBenchAssets("stackrun-bench-assets",
                                           {{"twenty.json", tpl}, {"thousand.json", scene}});
}

// A few frames first, so every component has started and the lists are at their working size.
void timeSteadyFrames(benchmark::State& state, Engine& engine) {
    HeadlessRunner(engine).step(3);
    bench_support::timeFrames(state, [&] { engine.runFrame(1.0f / 60.0f); });
}

void FrameOf10000Components(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 10000; ++i)
        engine.createObject("S").addComponent<Spinner>();
    timeSteadyFrames(state, engine);
}
BENCHMARK(FrameOf10000Components)->Unit(benchmark::kMicrosecond);

void Resume1000Routines(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) {
        Waiter& w = engine.createObject("W").addComponent<Waiter>();
        w.startRoutine(w.loop());
    }
    timeSteadyFrames(state, engine);
}
BENCHMARK(Resume1000Routines)->Unit(benchmark::kMicrosecond);

void SpawnAndRemoveTemplateOf20(benchmark::State& state) {
    EngineConfig cfg;
    cfg.assetsDir = benchAssets();
    Engine engine(cfg);
    engine.registry().component<Spinner>("Spinner");
    Template* t = engine.assets().load<Template>("bench/twenty.json");
    if (!t) {
        state.SkipWithError("template did not load");
        return;
    }
    for (auto _ : state) {
        GameObject& o = engine.instantiate(*t, {0, 0, 0}, math::identity());
        engine.destroy(o);
        engine.runFrame(1.0f / 60.0f);
    }
}
BENCHMARK(SpawnAndRemoveTemplateOf20)->Unit(benchmark::kMicrosecond);

void LoadSceneOf1000Objects(benchmark::State& state) {
    EngineConfig cfg;
    cfg.assetsDir = benchAssets();
    Engine engine(cfg);
    engine.registry().component<Spinner>("Spinner");
    engine.scenes().setBuildList({"bench/thousand.json"});
    for (auto _ : state) {
        if (!engine.scenes().loadNow(0)) state.SkipWithError("scene did not load");
        benchmark::DoNotOptimize(engine.objectCount());
    }
}
BENCHMARK(LoadSceneOf1000Objects)->Unit(benchmark::kMillisecond);

// Checking a scene of N plain root objects, as `--check` does: build, then free every root. Read
// the times as a ratio: linear in N gives 4x from 50,000 to 200,000 (freeing each root by erasing
// it from the root list on its own made it quadratic, 16x and seconds at 200,000).
void CheckSceneOfManyRoots(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Json objs = Json::array();
    for (int i = 0; i < n; ++i)
        objs.push_back({{"name", "R"}});
    EngineConfig cfg;
    cfg.assetsDir =
        bench_support::writeBenchAssets("stackrun-bench-roots", {{"roots.json", {{"objects", objs}}}});
    Engine engine(cfg);
    for (auto _ : state)
        if (!SceneLoader::checkScene(engine, "bench/roots.json").empty()) state.SkipWithError("errors");
}
BENCHMARK(CheckSceneOfManyRoots)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
