// The runner's frame. Method: each case loads a runner (character controller, RunnerMover with the
// crowd constrainer, Player, the animation and interval modifiers) leading a crowd of N shown
// members, lets the crowd grow in, organise and freeze, presses once to start running, and then
// times whole headless frames of 0.02 s (so every timed frame holds exactly one physics step) while
// a joystick value weaving left and right is raised on the input channel once per frame, as the
// on-screen joystick does. "Moving" is that steady run with the crowd frozen as kinematic children
// riding along; "MovingWhileOrganizing" keeps the crowd's organising pull on during the run (every
// member pulled every step), the worst steady case. The per-frame cost of the runner's own code is
// small against the physics of its members; read the figures as ratios between N, on one machine.

#include "BenchSupport.hpp"

#include "kit/Kit.hpp"
#include "kit/input/InputChannelSO.hpp"
#include "kit/locomotion/CrowdMovementConstrainer.hpp"
#include "kit/locomotion/Player.hpp"
#include "kit/locomotion/RunnerMover.hpp"
#include "kit/modifiers/AnimationModifier.hpp"
#include "kit/modifiers/IntervalTriggerModifier.hpp"
#include "kit/population/CrowdManager.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/core/Template.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/tween/TweenModule.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace platform;
using Vantor::DataAssets::InputChannelSO;
using Vantor::PopulationManagers::CrowdManager;

namespace {

constexpr int kMemberLayer = 8;
constexpr int kRunnerLayer = 9;

std::string benchAssets() {
    const Json member = {
        {"root",
         {{"id", "member"},
          {"name", "Member"},
          {"layer", kMemberLayer},
          {"components",
           Json::array(
               {{{"type", "Rigidbody"},
                 {"fields", {{"isKinematic", true}, {"constraints", "FreezeRotation"}}}},
                {{"type", "CapsuleCollider"},
                 {"fields", {{"radius", 0.25}, {"height", 1}, {"center", {0, 0.5, 0}}}}},
                {{"type", "PopulatedEntity"},
                 {"fields",
                  {{"_rigidbody", "#member"}, {"_collider", "#member"}, {"_visuals", "#member/Visuals"}}}},
                {{"type", "AnimationModifiable"}},
                {{"type", "IntervalTriggerModifiable"}}})},
          {"children", Json::array({{{"name", "Visuals"}}})}}}};
    return bench_support::writeBenchAssets("stackrun-bench-runner", {{"member.json", member}});
}

struct RunnerWorld {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessRunner> runner;
    InputChannelSO* channel = nullptr;
    CrowdManager* crowd = nullptr;
    GameObject* body = nullptr;
    float phase = 0;

    explicit RunnerWorld(int members) {
        EngineConfig cfg;
        cfg.assetsDir = benchAssets();
        engine = std::make_unique<Engine>(cfg);
        runner = std::make_unique<HeadlessRunner>(*engine, 0.02f);
        installPhysics(*engine);
        installTweens(*engine);
        Vantor::registerKit(*engine);
        engine->subsystem<PhysicsWorld>()->setLayerCollision(kMemberLayer, kRunnerLayer, false);
        channel = &static_cast<InputChannelSO&>(
            engine->assets().add("bench/channel.json", std::make_unique<InputChannelSO>()));
        auto limit = std::make_unique<Vantor::Locomotion::CrowdMovementConstrainer>();
        limit->_xLimit = 6;
        auto& constrainer = static_cast<Vantor::Locomotion::CrowdMovementConstrainer&>(
            engine->assets().add("bench/limit.json", std::move(limit)));

        GameObject& floor = engine->createObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {200, 1, 100000};

        body = &engine->createObject("Runner");
        GameObject& runnerObject = *body;
        runnerObject.setActive(false);
        runnerObject.setLayer(kRunnerLayer);
        runnerObject.transform().setPosition({0, 1.08f, 0});
        runnerObject.addComponent<CharacterController>();
        auto& mover = runnerObject.addComponent<Vantor::Locomotion::RunnerMover>();
        mover._shouldConstrainMovement = true;
        mover._movementConstrainer = &constrainer;
        GameObject& root = engine->createObject("Spawn Root", &runnerObject.transform());
        root.transform().setLocalPosition({0, -1.08f, 0});
        GameObject& point = engine->createObject("Organizing Point", &runnerObject.transform());
        point.transform().setLocalPosition({0, -1.08f, -2});
        crowd = &runnerObject.addComponent<CrowdManager>();
        crowd->maxPopulationCount = members;
        crowd->populatedEntityPrefab = engine->assets().load<Template>("bench/member.json");
        crowd->instantiateRoot = &root;
        crowd->CrowdOrganizingPoint = &point;
        auto& animation = runnerObject.addComponent<Vantor::GenericModifiers::AnimationModifier>();
        runnerObject.addComponent<Vantor::GenericModifiers::IntervalTriggerModifier>()._triggerInterval =
            0.5f;
        auto& player = runnerObject.addComponent<Vantor::Player>();
        player._runnerMover = &mover;
        player._populationManagerBase = crowd;
        player._inputChannelSO = channel;
        player._startingEntityCount = members;
        player._useAnimation = true;
        player._animationModifier = &animation;
        runnerObject.setActive(true);

        runner->runFor(1.5f); // grown in, organised once, frozen
        channel->OnPointerDown();
        for (int i = 0; i < 100; ++i)
            frame(); // up to speed, and the free lists at their working size
    }
    void keepOrganizing() {
        crowd->_organizeWait.seconds = 1e9f;
        crowd->StartOrganizing();
        for (int i = 0; i < 100; ++i)
            frame();
    }
    void frame() {
        // Weave: about one full left-right cycle every two seconds, as a player steering would.
        phase += 0.06f;
        channel->OnJoystickUpdated({std::sin(phase), 0});
        runner->step(1);
    }
};

void timeRunning(benchmark::State& state, RunnerWorld& w, int members) {
    const float z0 = w.body->transform().position().z;
    bench_support::timeFrames(state, [&] { w.frame(); });
    state.counters["members"] = members;
    // Forward distance per frame: the runner really runs (3 units/s is 0.06 per 0.02 s frame).
    state.counters["forward/frame"] = benchmark::Counter(
        static_cast<double>(w.body->transform().position().z - z0), benchmark::Counter::kAvgIterations);
}

void BM_RunnerMoving(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RunnerWorld w(n);
    timeRunning(state, w, n);
}

void BM_RunnerMovingWhileOrganizing(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    RunnerWorld w(n);
    w.keepOrganizing();
    timeRunning(state, w, n);
}

} // namespace

BENCHMARK(BM_RunnerMoving)->Arg(50)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunnerMovingWhileOrganizing)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
