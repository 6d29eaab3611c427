// Tweening costs. Method: 1,000 objects are each kept moving by tweens for the whole run; a headless
// engine runs whole frames of 1/60 s (the tween advance dominates: the objects have no other
// hooks). A warm-up of two simulated seconds fills the pools first, so the timed frames are the
// steady state. The program counts every heap allocation it makes and reports allocations per frame;
// times are read as ratios between the cases, not as absolute figures.

#include "BenchSupport.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/tween/TweenModule.hpp"
#include "platform/tween/Tweens.hpp"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

constexpr int kObjects = 1000;

// Moves its object back and forth with a fresh tween each leg, as game code does: each leg lasts
// 0.2 to 0.5 s, so about fifty tweens end and fifty start in every frame.
class Shuttle : public Component {
public:
    bool recyclable = true;
    float legSeconds = 0.3f;
    int legs = 0;
    void start() override { nextLeg(); }
    void nextLeg() {
        ++legs;
        const float x = legs % 2 == 0 ? 0.0f : 5.0f;
        tw::move(transform(), {x, 1, static_cast<float>(legs % 3)}, legSeconds)
            .setEase(Ease::InOutQuad)
            .setRecyclable(recyclable)
            .onComplete([this] { nextLeg(); });
    }
};

int totalLegs(Engine& engine) {
    int n = 0;
    for (Shuttle* s : engine.findObjectsOfType<Shuttle>())
        n += s->legs;
    return n;
}

void reportSteadyFrames(benchmark::State& state, Engine& engine, const std::function<int()>& restarts) {
    HeadlessRunner run(engine);
    run.runFor(2.0f);
    const int restartsBefore = restarts();
    bench_support::timeFrames(state, [&] { engine.runFrame(1.0f / 60.0f); });
    state.counters["tweens started/frame"] = benchmark::Counter(
        static_cast<double>(restarts() - restartsBefore), benchmark::Counter::kAvgIterations);
    state.counters["running"] = static_cast<double>(engine.subsystem<TweenManager>()->activeCount());
}

// 1,000 running move tweens per frame, each replaced by a new one when it ends. Argument: recyclable.
void MoveTweens1000(benchmark::State& state) {
    const bool recyclable = state.range(0) != 0;
    Engine engine;
    installTweens(engine);
    engine.subsystem<TweenManager>()->setCapacity(200, 50);
    for (int i = 0; i < kObjects; ++i) {
        Shuttle& s = engine.createObject("Shuttle").addComponent<Shuttle>();
        s.recyclable = recyclable;
        s.legSeconds = 0.2f + 0.05f * static_cast<float>(i % 7);
    }
    reportSteadyFrames(state, engine, [&] { return totalLegs(engine); });
}
BENCHMARK(MoveTweens1000)->ArgName("recyclable")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// 1,000 move tweens looping forever: the update alone, nothing starts or ends.
void LoopingMoveTweens1000(benchmark::State& state) {
    Engine engine;
    installTweens(engine);
    for (int i = 0; i < kObjects; ++i) {
        Transform& t = engine.createObject("Looper").transform();
        tw::move(t, {5, static_cast<float>(i % 10), 0}, 0.5f + 0.01f * static_cast<float>(i % 50))
            .setLoops(-1, LoopType::Yoyo)
            .setEase(Ease::InOutSine);
    }
    reportSteadyFrames(state, engine, [] { return 0; });
}
BENCHMARK(LoopingMoveTweens1000)->Unit(benchmark::kMicrosecond);

// 1,000 jump sequences (a jump joined by a shrink, then a callback that starts the next one), the
// shape of the kit's item-into-holder flight. Recyclable.
class Hopper : public Component {
public:
    int hops = 0;
    void start() override { hop(); }
    void hop() {
        ++hops;
        Transform& t = transform();
        t.setLocalScale(Vec3(1));
        tw::sequence()
            .append(tw::jump(t, {static_cast<float>(hops % 4), 0, 0}, 1, 1, 0.4f).setRecyclable())
            .join(tw::scale(t, 0.00001f, 0.4f).setEase(Ease::InBack, 5).setRecyclable())
            .appendCallback([this] { hop(); })
            .setRecyclable();
    }
};

void JumpSequences1000(benchmark::State& state) {
    Engine engine;
    installTweens(engine);
    engine.subsystem<TweenManager>()->setCapacity(200, 50);
    for (int i = 0; i < kObjects; ++i)
        engine.createObject("Hopper").addComponent<Hopper>();
    reportSteadyFrames(state, engine, [&] {
        int n = 0;
        for (Hopper* h : engine.findObjectsOfType<Hopper>())
            n += h->hops;
        return n;
    });
}
BENCHMARK(JumpSequences1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
