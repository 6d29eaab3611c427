// Physics benchmarks.
//
// Settle500: 500 unit boxes dropped in five layers onto a ground box and simulated for 250 steps
// of 0.02 s (5 s, by which time most have come to rest). The engine runs it through whole frames
// of 0.02 s, one physics step each (sync of transforms and fields, Bullet's step, write-back of
// poses, pair tracking); the bare world is Bullet alone with the same shapes, masses, damping,
// sleeping thresholds and settings (gyroscopic term off, as the engine has it), so both simulate the
// same pile step for step. Both are built afresh for every iteration and timed in the same
// run, alternating which goes first; the figure to read is the ratio engine / bare.
// Asleep500 is the same comparison for 500 boxes standing asleep on the ground: Bullet has little
// to do there, so it shows the engine's fixed cost per body and step; Asleep500_SyncPass times the
// engine's own pass over those bodies alone, and Asleep500_EngineStep / Asleep500_BareStep each side's
// whole step alone, timed per step, for a profiler to take apart.
//
// GrowingIn/N: N capsule bodies standing apart on a ground box, all growing from 0.01 to full size
// over 25 steps as a crowd's show tween grows its members. Timed per step of the grow-in; the same
// bodies stepped at full size afterwards give "grown_ms_per_step", so the difference is what the
// changing scales cost.
//
// Triggers200: 200 static trigger boxes in ten rows, 200 bodies gliding through them and wrapping
// around, a listener counting the entries. Timed per step.
//
// SteadyStateAllocations: every heap allocation of the program (operator new, malloc, aligned
// new, Bullet's allocator; see AllocationCounter.hpp) is counted while the two scenes above run on
// after warming up: a physics step in steady state must not allocate, on the engine's side or in
// Bullet's.

#include "AllocationCounter.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/PhysicsListeners.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/physics/bullet/Scene.hpp"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 250;
constexpr int kBoxes = 500;

enum class Layout {
    Pile, ///< a 10 x 10 grid, five layers, each box turned a little: it tumbles and keeps settling
    Rest, ///< one flat layer standing on the ground: it falls asleep within the first second
};

void boxStart(Layout layout, int i, Vec3& p, Quat& q) {
    if (layout == Layout::Rest) {
        p = Vec3(float(i % 25) * 1.5f - 18, 0.5f, float(i / 25) * 1.5f - 14);
        q = math::identity();
        return;
    }
    const int layer = i / 100, row = (i / 10) % 10, col = i % 10;
    p = Vec3(float(col) * 1.5f - 6.75f, 1.0f + float(layer) * 1.3f, float(row) * 1.5f - 6.75f);
    q = math::angleAxis(float((i * 37) % 90), glm::normalize(Vec3(float(i % 3), 1, float(i % 5) + 0.5f)));
}

float angularDamping() {
    // What the engine hands Bullet for the default angular drag of 0.05.
    return 1.0f - std::pow(1.0f + 0.05f * kStep, -1.0f / kStep);
}

struct EngineSettle {
    std::unique_ptr<Engine> engine;
    PhysicsWorld* world = nullptr;
    explicit EngineSettle(Layout layout = Layout::Pile) {
        engine = std::make_unique<Engine>();
        installPhysics(*engine);
        world = engine->subsystem<PhysicsWorld>();
        GameObject& ground = engine->createObject("Ground");
        ground.transform().setPosition(Vec3(0, -0.5f, 0));
        ground.addComponent<BoxCollider>().size = Vec3(100, 1, 100);
        for (int i = 0; i < kBoxes; ++i) {
            Vec3 p;
            Quat q;
            boxStart(layout, i, p, q);
            GameObject& b = engine->createObject("Box");
            b.transform().setPositionAndRotation(p, q);
            b.addComponent<BoxCollider>();
            b.addComponent<Rigidbody>();
        }
        step(); // settles membership; not part of what is timed
    }
    void step() { engine->runFrame(kStep); }
    int sleeping() const {
        int n = 0;
        for (GameObject* o : engine->roots(Region::Scene))
            if (auto* rb = o->getComponent<Rigidbody>(); rb && rb->isSleeping()) ++n;
        return n;
    }
    double meanHeight() const {
        double sum = 0;
        for (GameObject* o : engine->roots(Region::Scene))
            if (o->getComponent<Rigidbody>()) sum += o->transform().position().y;
        return sum / kBoxes;
    }
};

struct BareSettle {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(50, 0.5f, 50)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    explicit BareSettle(Layout layout = Layout::Pile) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        btRigidBody::btRigidBodyConstructionInfo g(0, nullptr, &groundShape);
        g.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
        bodies.push_back(std::make_unique<btRigidBody>(g));
        world.addRigidBody(bodies.back().get());
        btVector3 inertia;
        boxShape.calculateLocalInertia(1, inertia);
        for (int i = 0; i < kBoxes; ++i) {
            Vec3 p;
            Quat q;
            boxStart(layout, i, p, q);
            btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &boxShape, inertia);
            const Quat n = glm::normalize(q);
            info.m_startWorldTransform =
                btTransform(btQuaternion(n.x, n.y, n.z, n.w), btVector3(p.x, p.y, p.z));
            info.m_angularDamping = angularDamping();
            info.m_linearSleepingThreshold = bullet::Scene::kLinearSleepSpeed;
            info.m_angularSleepingThreshold = bullet::Scene::kAngularSleepSpeed;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            // The engine leaves Bullet's gyroscopic term off (it would not respect frozen axes).
            bodies.back()->setFlags(0);
            world.addRigidBody(bodies.back().get());
        }
        step(); // as the engine's first, untimed step
    }
    ~BareSettle() {
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
    void step() { world.stepSimulation(kStep, 0, kStep); }
    int sleeping() const {
        int n = 0;
        for (const auto& b : bodies)
            if (b->getInvMass() > 0 && !b->isActive()) ++n;
        return n;
    }
    double meanHeight() const {
        double sum = 0;
        for (const auto& b : bodies)
            if (b->getInvMass() > 0) sum += b->getWorldTransform().getOrigin().y();
        return sum / kBoxes;
    }
};

/// Kept out of line so a profiler can take the timed steps apart from the set-up.
template <class World>
[[gnu::noinline]] double timeSteps(World& w, int steps) {
    const auto t0 = Clock::now();
    for (int i = 0; i < steps; ++i)
        w.step();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

/// Builds both worlds afresh each iteration, runs `warmup` untimed steps, then times `steps` of
/// each, alternating which goes first.
void engineVsBare(benchmark::State& state, Layout layout, int warmup, int steps) {
    double engineSeconds = 0, bareSeconds = 0;
    int engineSleeping = 0, bareSleeping = 0;
    double engineHeight = 0, bareHeight = 0;
    long long iteration = 0;
    for (auto _ : state) {
        auto engine = std::make_unique<EngineSettle>(layout);
        auto bare = std::make_unique<BareSettle>(layout);
        for (int i = 0; i < warmup; ++i) {
            engine->step();
            bare->step();
        }
        double e = 0, b = 0;
        if (iteration++ % 2 == 0) {
            e = timeSteps(*engine, steps);
            b = timeSteps(*bare, steps);
        } else {
            b = timeSteps(*bare, steps);
            e = timeSteps(*engine, steps);
        }
        engineSeconds += e;
        bareSeconds += b;
        engineSleeping = engine->sleeping();
        bareSleeping = bare->sleeping();
        engineHeight = engine->meanHeight();
        bareHeight = bare->meanHeight();
        state.SetIterationTime(e + b);
    }
    const double total = double(iteration) * steps;
    state.counters["engine_ms_per_step"] = engineSeconds / total * 1e3;
    state.counters["bare_ms_per_step"] = bareSeconds / total * 1e3;
    state.counters["ratio"] = engineSeconds / bareSeconds;
    state.counters["engine_sleeping_at_end"] = engineSleeping;
    state.counters["bare_sleeping_at_end"] = bareSleeping;
    // The two simulate the same boxes the same way; their piles end up alike.
    state.counters["engine_mean_height"] = engineHeight;
    state.counters["bare_mean_height"] = bareHeight;
}

void Settle500_EngineVsBare(benchmark::State& state) {
    engineVsBare(state, Layout::Pile, 0, kSettleSteps);
}
BENCHMARK(Settle500_EngineVsBare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

/// Everything asleep: what is left is the fixed cost per body of keeping the engine in step.
void Asleep500_EngineVsBare(benchmark::State& state) {
    engineVsBare(state, Layout::Rest, 100, 500);
}
BENCHMARK(Asleep500_EngineVsBare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

/// What Asleep500 spends outside Bullet, alone: the engine's pass over 500 asleep bodies that
/// looks for fields and transforms written since the last step (none are). Timed per pass.
void Asleep500_SyncPass(benchmark::State& state) {
    EngineSettle world(Layout::Rest);
    for (int i = 0; i < 200; ++i)
        world.step();
    bullet::Scene& scene = world.world->scene();
    scene.prepareQueries(); // brings the boxes up to date once, as after every step
    for (auto _ : state)
        scene.prepareQueries();
    state.counters["per_body"] =
        benchmark::Counter(static_cast<double>(kBoxes),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["sleeping"] = world.sleeping();
}
BENCHMARK(Asleep500_SyncPass)->Unit(benchmark::kMicrosecond);

/// One world's whole step with everything asleep, alone, for profiling; timed per step.
template <class World>
void Asleep500_Step(benchmark::State& state) {
    World world(Layout::Rest);
    for (int i = 0; i < 200; ++i)
        world.step();
    for (auto _ : state)
        world.step();
    state.counters["sleeping"] = world.sleeping();
}
BENCHMARK_TEMPLATE(Asleep500_Step, EngineSettle)->Name("Asleep500_EngineStep")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(Asleep500_Step, BareSettle)->Name("Asleep500_BareStep")->Unit(benchmark::kMicrosecond);

void Settle500_Engine(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<EngineSettle>();
        state.ResumeTiming();
        for (int i = 0; i < kSettleSteps; ++i)
            engine->step();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(Settle500_Engine)->Unit(benchmark::kMillisecond);

void Settle500_Bare(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bare = std::make_unique<BareSettle>();
        state.ResumeTiming();
        for (int i = 0; i < kSettleSteps; ++i)
            bare->step();
        state.PauseTiming();
        bare.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(Settle500_Bare)->Unit(benchmark::kMillisecond);

// ---- Growing in ----------------------------------------------------------------------------------

struct GrowingScene {
    static constexpr float kFrom = 0.01f;
    std::unique_ptr<Engine> engine;
    std::vector<GameObject*> members;
    explicit GrowingScene(int n) {
        engine = std::make_unique<Engine>();
        installPhysics(*engine);
        GameObject& ground = engine->createObject("Ground");
        ground.transform().setPosition(Vec3(0, -0.5f, 0));
        ground.addComponent<BoxCollider>().size = Vec3(100, 1, 100);
        for (int i = 0; i < n; ++i) {
            GameObject& m = engine->createObject("Member");
            m.transform().setPosition(Vec3(float(i % 25) * 1.5f - 18, 0, float(i / 25) * 1.5f - 14));
            m.transform().setLocalScale(Vec3(kFrom));
            CapsuleCollider& c = m.addComponent<CapsuleCollider>();
            c.radius = 0.25f;
            c.height = 1;
            c.center = Vec3(0, 0.5f, 0);
            m.addComponent<Rigidbody>().constraints = FreezeRotation;
            members.push_back(&m);
        }
        step();
    }
    void scaleAll(float s) {
        for (GameObject* m : members)
            m->transform().setLocalScale(Vec3(s));
    }
    void step() { engine->runFrame(kStep); }
};

void GrowingIn(benchmark::State& state) {
    constexpr int kGrowSteps = 25;
    GrowingScene scene(static_cast<int>(state.range(0)));
    double growing = 0, grown = 0;
    for (auto _ : state) {
        scene.scaleAll(GrowingScene::kFrom);
        for (int i = 0; i < 10; ++i)
            scene.step();
        const auto t0 = Clock::now();
        for (int i = 1; i <= kGrowSteps; ++i) {
            scene.scaleAll(GrowingScene::kFrom + (1 - GrowingScene::kFrom) * float(i) / kGrowSteps);
            scene.step();
        }
        const auto t1 = Clock::now();
        for (int i = 0; i < kGrowSteps; ++i)
            scene.step();
        const auto t2 = Clock::now();
        growing += std::chrono::duration<double>(t1 - t0).count();
        grown += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double steps = static_cast<double>(state.iterations()) * kGrowSteps;
    state.counters["members"] = static_cast<double>(state.range(0));
    state.counters["growing_ms_per_step"] = growing / steps * 1e3;
    state.counters["grown_ms_per_step"] = grown / steps * 1e3;
}
BENCHMARK(GrowingIn)->Arg(50)->Arg(100)->Arg(200)->Arg(500)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- Triggers ----------------------------------------------------------------------------------

class EntryCounter : public Component, public TriggerListener {
public:
    static inline long long entries = 0;
    void onTriggerEnter(Collider&) override { ++entries; }
};

/// Glides along +x and comes back round, as pooled runners do.
class Wrap : public Component {
public:
    void fixedUpdate() override {
        const Vec3 p = transform().position();
        if (p.x > 60) transform().setPosition(Vec3(-3, p.y, p.z));
    }
};

struct TriggerScene {
    std::unique_ptr<Engine> engine;
    TriggerScene() {
        engine = std::make_unique<Engine>();
        installPhysics(*engine);
        for (int row = 0; row < 10; ++row)
            for (int i = 0; i < 20; ++i) {
                GameObject& t = engine->createObject("Trigger");
                t.transform().setPosition(Vec3(float(i) * 3.0f, 1, float(row) * 3.0f));
                BoxCollider& c = t.addComponent<BoxCollider>();
                c.size = Vec3(1, 2, 2);
                c.isTrigger = true;
                t.addComponent<EntryCounter>();
            }
        for (int row = 0; row < 10; ++row)
            for (int i = 0; i < 20; ++i) {
                GameObject& b = engine->createObject("Runner");
                b.transform().setPosition(Vec3(float(i) * 3.15f - 1.5f, 1, float(row) * 3.0f));
                b.addComponent<SphereCollider>().radius = 0.4f;
                Rigidbody& rb = b.addComponent<Rigidbody>();
                rb.useGravity = false;
                rb.drag = 0;
                b.addComponent<Wrap>();
            }
        step();
        for (GameObject* o : engine->roots(Region::Scene))
            if (auto* rb = o->getComponent<Rigidbody>()) rb->setVelocity(Vec3(6, 0, 0));
    }
    void step() { engine->runFrame(kStep); }
};

void Triggers200_BodiesPassingThrough(benchmark::State& state) {
    TriggerScene scene;
    for (int i = 0; i < 100; ++i)
        scene.step();
    EntryCounter::entries = 0;
    long long steps = 0;
    for (auto _ : state) {
        scene.step();
        ++steps;
    }
    state.counters["entries_per_step"] = double(EntryCounter::entries) / double(steps);
}
BENCHMARK(Triggers200_BodiesPassingThrough)->Unit(benchmark::kMicrosecond);

// ---- Allocations ---------------------------------------------------------------------------------

template <class Scene>
[[gnu::noinline]] long long allocationsOver(Scene& scene, int steps) {
    const long long before = bench_support::allocations();
    for (int i = 0; i < steps; ++i)
        scene.step();
    return bench_support::allocations() - before;
}

void SteadyStateAllocations(benchmark::State& state) {
    long long settled = 0, triggers = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EngineSettle boxes;
        for (int i = 0; i < kSettleSteps; ++i)
            boxes.step();
        TriggerScene gates;
        for (int i = 0; i < 200; ++i)
            gates.step();
        state.ResumeTiming();
        settled = allocationsOver(boxes, 100);
        const long long before = EntryCounter::entries;
        triggers = allocationsOver(gates, 200);
        if (EntryCounter::entries == before) state.SkipWithError("no trigger entries while counting");
    }
    state.counters["allocations_500_boxes_100_steps"] = double(settled);
    state.counters["allocations_triggers_200_steps"] = double(triggers);
    if (settled != 0 || triggers != 0) state.SkipWithError("the steady-state physics step allocated");
}
BENCHMARK(SteadyStateAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
