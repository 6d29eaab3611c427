// Crowd costs. Method: each case builds a crowd of N shown members (capsule colliders on dynamic
// bodies, standing on a floor) around a runner, lets them grow in, then times whole headless frames
// of 0.02 s, so every timed frame holds exactly one physics step. "Organizing" keeps the organising
// pull running for the whole measurement (every member gets its velocity set every step and the
// packed crowd keeps pressing on itself: the worst steady case); "Pull" times the crowd's physics
// step hook alone, without the simulation; "FrozenRiding" moves the runner with the crowd frozen as
// kinematic children; "Appearing" hides the crowd and times it growing in again (see there). Read
// the figures as ratios between N, on one machine.

#include "BenchSupport.hpp"

#include "kit/Kit.hpp"
#include "kit/population/CrowdManager.hpp"
#include "kit/population/PopulatedEntity.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Template.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/bullet/Scene.hpp"
#include "platform/tween/TweenModule.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

using namespace platform;
using Vantor::PopulationManagers::CrowdManager;

namespace {

std::string benchAssets() {
    const auto dir = std::filesystem::temp_directory_path() / "stackrun-bench-crowd";
    std::filesystem::create_directories(dir / "bench");
    const Json member = {
        {"root",
         {{"id", "member"},
          {"name", "Member"},
          {"components",
           Json::array(
               {{{"type", "Rigidbody"},
                 {"fields", {{"isKinematic", true}, {"constraints", "FreezeRotation"}}}},
                {{"type", "CapsuleCollider"},
                 {"fields", {{"radius", 0.25}, {"height", 1}, {"center", {0, 0.5, 0}}}}},
                {{"type", "PopulatedEntity"},
                 {"fields",
                  {{"_rigidbody", "#member"}, {"_collider", "#member"}, {"_visuals", "#member/Visuals"}}}}})},
          {"children", Json::array({{{"name", "Visuals"}}})}}}};
    std::ofstream(dir / "bench" / "member.json") << member.dump();
    return dir.string();
}

struct CrowdWorld {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessRunner> runner;
    GameObject* body = nullptr;
    GameObject* spawnRoot = nullptr;
    CrowdManager* crowd = nullptr;

    explicit CrowdWorld(int members) {
        EngineConfig cfg;
        cfg.assetsDir = benchAssets();
        engine = std::make_unique<Engine>(cfg);
        runner = std::make_unique<HeadlessRunner>(*engine, 0.02f);
        installPhysics(*engine);
        installTweens(*engine);
        Vantor::registerKit(*engine);
        GameObject& floor = engine->createObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {200, 1, 200};
        body = &engine->createObject("Runner");
        GameObject& root = engine->createObject("Spawn Root", &body->transform());
        spawnRoot = &root;
        GameObject& point = engine->createObject("Organizing Point", &body->transform());
        point.transform().setLocalPosition({0, 0, 2});
        crowd = &body->addComponent<CrowdManager>();
        crowd->maxPopulationCount = members;
        crowd->populatedEntityPrefab = engine->assets().load<Template>("bench/member.json");
        crowd->instantiateRoot = &root;
        crowd->CrowdOrganizingPoint = &point;
        crowd->Initialize();
        crowd->AddPopulation(members);
        runner->runFor(1.5f); // grown in, organised once, frozen
    }
    void keepOrganizing() {
        crowd->_organizeWait.seconds = 1e9f;
        crowd->StartOrganizing();
        runner->step(100); // the packed crowd settles into its steady pressing
    }
};

void report(benchmark::State& state, long long allocationsBefore, int members) {
    state.counters["members"] = members;
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench_support::allocations() - allocationsBefore),
                           benchmark::Counter::kAvgIterations);
}

/// What the step has to chew per member at the end: Bullet's manifolds and their contact points.
/// Members are packed deeper as the crowd grows, so these show how much of a cost growing faster
/// than the crowd is more contacts rather than slower ones. "solver_kib" is what the solver's
/// iterations sweep ten times a step: a row for each point and one for its friction, and a body
/// per member (Bullet's own record sizes). Past the size of a core's cache its sweeps wait on
/// memory, so the step then costs more than the contacts alone say.
void reportContacts(benchmark::State& state, CrowdWorld& w, int members) {
    btDispatcher& dispatcher = *w.engine->subsystem<PhysicsWorld>()->scene().world().getDispatcher();
    long long points = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
        points += dispatcher.getManifoldByIndexInternal(i)->getNumContacts();
    state.counters["manifolds/member"] = static_cast<double>(dispatcher.getNumManifolds()) / members;
    state.counters["points/member"] = static_cast<double>(points) / members;
    state.counters["solver_kib"] =
        static_cast<double>(points * 2 * sizeof(btSolverConstraint) + members * sizeof(btSolverBody)) / 1024;
}

void BM_CrowdOrganizingFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CrowdWorld w(n);
    w.keepOrganizing();
    const long long before = bench_support::allocations();
    {
        const bench_support::CountedRegion counted;
        for (auto _ : state)
            w.runner->step(1);
    }
    report(state, before, n);
    reportContacts(state, w, n);
}

void BM_CrowdPull(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CrowdWorld w(n);
    w.keepOrganizing();
    const long long before = bench_support::allocations();
    for (auto _ : state)
        w.crowd->fixedUpdate();
    report(state, before, n);
}

// A whole crowd appearing at once: every member's scale grows for 0.5 s (25 physics steps), and the
// physics world refits each growing body. Timed per frame of the grow-in; hiding again is untimed.
// "enter_frame" is the first frame (the members join the world), "growing_frame" the mean of the
// other 24, in which the scales change and the packed members push each other apart. The
// full-size case shows the members at once without the scale tween: the same crowd pushing itself
// apart, so the difference between the two is what the changing scales cost.
void appearing(benchmark::State& state, bool scaleIn) {
    using Clock = std::chrono::steady_clock;
    const int n = static_cast<int>(state.range(0));
    CrowdWorld w(n);
    constexpr int kFrames = 25;
    double enter = 0, growing = 0;
    std::size_t pairs = 0;
    for (auto _ : state) {
        w.crowd->AddPopulation(-n);
        w.runner->runFor(1.0f);
        const auto t0 = Clock::now();
        w.crowd->AddPopulation(n);
        if (!scaleIn)
            for (Transform* member : w.spawnRoot->transform().children())
                if (auto* e = member->gameObject().getComponent<Vantor::PopulatedEntity::PopulatedEntity>())
                    e->_scaleTween.complete();
        w.runner->step(1);
        const auto t1 = Clock::now();
        w.runner->step(kFrames - 1);
        const auto t2 = Clock::now();
        pairs = w.engine->subsystem<PhysicsWorld>()->scene().contacts().touchingPairs();
        enter += std::chrono::duration<double>(t1 - t0).count();
        growing += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["members"] = n;
    state.counters["per_frame_ms"] = (enter + growing) / iterations / kFrames * 1e3;
    state.counters["enter_frame_ms"] = enter / iterations * 1e3;
    state.counters["growing_frame_ms"] = growing / iterations / (kFrames - 1) * 1e3;
    // How packed the crowd is at the end: members spawn within a metre of each other.
    state.counters["touching_pairs_at_end"] = static_cast<double>(pairs);
}

void BM_CrowdAppearingFrame(benchmark::State& state) {
    appearing(state, true);
}

void BM_CrowdAppearingFullSizeFrame(benchmark::State& state) {
    appearing(state, false);
}

void BM_FrozenCrowdRidingFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CrowdWorld w(n);
    float z = 0;
    const long long before = bench_support::allocations();
    {
        const bench_support::CountedRegion counted;
        for (auto _ : state) {
            z += 0.06f;
            w.body->transform().setPosition({0, 0, z});
            w.runner->step(1);
        }
    }
    report(state, before, n);
}

} // namespace

BENCHMARK(BM_CrowdOrganizingFrame)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdPull)->Arg(50)->Arg(100)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdAppearingFrame)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrowdAppearingFullSizeFrame)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrozenCrowdRidingFrame)->Arg(50)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
