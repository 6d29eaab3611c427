// Animation cost per frame: N characters, each an Animator on a root with three animated children,
// whose move parameter flips every half second so that cross-fades run all the time; and N legacy
// players switching clips. Each iteration is one whole headless frame (engine overhead included),
// so read the figures as ratios between N, not as absolute budgets. "allocs/frame" counts heap
// allocations per frame after a warm-up second, which must stay 0.

#include "platform/animation/Animation.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationModule.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/core/Engine.hpp"

#include "BenchSupport.hpp"

#include <benchmark/benchmark.h>

using namespace platform;

namespace {

std::unique_ptr<AnimationClip> swingClip(float amount) {
    auto clip = std::make_unique<AnimationClip>();
    clip->length = 1;
    clip->loop = true;
    for (const char* path : {"Body", "Body/ArmL", "Body/ArmR"}) {
        ClipTrack t;
        t.path = path;
        t.position = {{0, Vec3(0)}, {0.5f, Vec3(0, amount, 0)}, {1, Vec3(0)}};
        t.rotation = {{0, math::fromEuler({-amount * 30, 0, 0})},
                      {0.5f, math::fromEuler({amount * 30, 0, 0})},
                      {1, math::fromEuler({-amount * 30, 0, 0})}};
        clip->tracks.push_back(std::move(t));
    }
    clip->events.push_back({0.5f, "Footstep", nullptr});
    return clip;
}

// Takes the clips' event, as a character's sound component would.
class Feet : public Component {
public:
    int steps = 0;
    void Footstep() { ++steps; }
    static void reflect(TypeBuilder<Feet>& t) { t.op("Footstep", &Feet::Footstep); }
};

struct Scene {
    Engine engine;
    AnimationClip* idle = nullptr;
    AnimationClip* run = nullptr;
    AnimatorController* controller = nullptr;

    Scene() {
        installAnimation(engine);
        engine.registry().component<Feet>("Feet");
        idle = static_cast<AnimationClip*>(&engine.assets().add("bench/idle", swingClip(0.1f)));
        run = static_cast<AnimationClip*>(&engine.assets().add("bench/run", swingClip(1.0f)));
        auto c = std::make_unique<AnimatorController>();
        c->parameters.push_back({"move", Animator::stringToHash("move"), AnimatorParameterType::Float, 0});
        AnimatorLayer layer;
        layer.name = "Base Layer";
        for (auto [name, clip] : {std::pair{"Idle", idle}, std::pair{"Run", run}}) {
            AnimatorState s;
            s.name = name;
            s.fullName = std::string("Base Layer.") + name;
            s.nameHash = Animator::stringToHash(s.name);
            s.fullPathHash = Animator::stringToHash(s.fullName);
            s.clip = clip;
            layer.states.push_back(std::move(s));
        }
        AnimatorTransition toRun;
        toRun.from = 0;
        toRun.to = 1;
        toRun.duration = 0.2f;
        toRun.conditions.push_back({0, AnimatorConditionMode::Greater, 0.5f});
        AnimatorTransition toIdle = toRun;
        toIdle.from = 1;
        toIdle.to = 0;
        toIdle.conditions[0].mode = AnimatorConditionMode::Less;
        layer.transitions = {toRun, toIdle};
        layer.states[0].transitions = {0};
        layer.states[1].transitions = {1};
        c->layers.push_back(std::move(layer));
        controller = static_cast<AnimatorController*>(&engine.assets().add("bench/controller", std::move(c)));
    }

    GameObject& character(int i) {
        GameObject& root = engine.createObject("Character " + std::to_string(i));
        GameObject& body = engine.createObject("Body", &root.transform());
        engine.createObject("ArmL", &body.transform());
        engine.createObject("ArmR", &body.transform());
        root.addComponent<Feet>();
        return root;
    }
};

// A second of frames first, then the timed ones; every half second `flip(running)` switches what
// the characters play.
template <class Flip>
void timeSwitchingFrames(benchmark::State& state, Scene& scene, Flip flip) {
    long frame = 0;
    auto step = [&] {
        if (frame % 30 == 0) flip((frame / 30) % 2 != 0);
        scene.engine.runFrame(1.0f / 60.0f);
        ++frame;
    };
    for (int i = 0; i < 60; ++i)
        step();
    bench_support::timeFrames(state, step);
}

void BM_AnimatorFrame(benchmark::State& state) {
    Scene scene;
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        Animator& a = scene.character(i).addComponent<Animator>();
        a.controller = scene.controller;
        animators.push_back(&a);
    }
    timeSwitchingFrames(state, scene, [&](bool running) {
        for (Animator* a : animators)
            a->setFloat("move", running ? 1.0f : 0.0f);
    });
}
BENCHMARK(BM_AnimatorFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_LegacyAnimationFrame(benchmark::State& state) {
    Scene scene;
    std::vector<Animation*> players;
    for (int i = 0; i < state.range(0); ++i) {
        Animation& a = scene.character(i).addComponent<Animation>();
        a.clips = {{"IdleLegacy", scene.idle}, {"RunLegacy", scene.run}};
        players.push_back(&a);
    }
    timeSwitchingFrames(state, scene, [&](bool running) {
        for (Animation* a : players)
            a->crossFade(running ? "RunLegacy" : "IdleLegacy", 0.2f);
    });
}
BENCHMARK(BM_LegacyAnimationFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
