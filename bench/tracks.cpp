// The kit program's tracks played headless. Method: each case loads one track of the kit's build
// list the way the program does (the whole engine layer with its null back-ends, the program's
// 540x960 window, 1/60 s frames), waits half a second, then a scripted finger presses and steers
// like a player watching the screen: it holds the joystick towards the x of a fixed route for the
// runner's distance down the track. The running stretch, from the frame after the press until the
// track is complete or the crowd is lost, is timed frame by frame; loading and the wait are not.
// Counters: "frame_ms" the mean frame, "realtime_x" how many times faster than real time the
// stretch plays, "allocs/frame" the heap allocations (any allocator) per frame of the stretch and
// "alloc_frames" the share of its frames that allocate at all. "frames", "shown_at_end" and
// "battles_won" are the play's outcome, which the engine's speed must never change: compare them
// between builds. Read the times as ratios between builds on one machine.

#include "BenchSupport.hpp"

#include "kit/Kit.hpp"
#include "kit/population/PopulationManagerBase.hpp"
#include "platform/app/Platform.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/input/Input.hpp"
#include "platform/input/ScriptedInput.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;

namespace {

struct RouteLeg {
    float fromZ;
    float x;
};

struct TrackCase {
    int buildIndex;
    std::vector<RouteLeg> route;
};

// Routes that play each track to its finish: the gates a player aiming for a big crowd takes, and
// around the traps.
const TrackCase kTracks[] = {
    {1, {{0, -1.85f}, {13, 1.4f}, {23.5f, -1.85f}, {52, 1.9f}, {65, 0}}},
    {2, {{0, -1.85f}}},
    {3, {{0, -1.8f}, {19, 1.8f}, {31, -1.85f}, {40, -1.5f}, {50, 0}, {68, 1.8f}, {77, 1.5f}, {84, 0}}},
    {4, {{0, 0}}},
    {5, {{0, 0}}},
    {6, {{0, 1.85f}, {23, 1.1f}, {36, 1.85f}, {46, 0}, {72, 0}}},
};

constexpr int kWindowWidth = 540;
constexpr int kWindowHeight = 960;
constexpr int kMaxFrames = 60 * 120;
constexpr Vec2 kPressAt{270, 170};
// The joystick's full deflection in pixels, reached 0.8 units off the route.
constexpr float kFullDeflection = 97;
constexpr float kSteerGain = kFullDeflection / 0.8f;

struct Play {
    double seconds = 0;
    long long frames = 0;
    long long allocations = 0;
    long long allocatingFrames = 0;
    int shownAtEnd = 0;
    int battlesWon = 0;
    bool completed = false;
    float distance = 0;
};

Play playTrack(const TrackCase& track) {
    EngineConfig cfg;
    Engine engine(cfg);
    engine.screen().width = kWindowWidth;
    engine.screen().height = kWindowHeight;
    HeadlessRunner runner(engine);
    PlatformOptions options;
    options.headless = true;
    options.services.appName = "crowdkit";
    const auto data = std::filesystem::temp_directory_path() / "stackrun-bench-tracks";
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    options.services.dataDir = data.string();
    LogCapture log;
    installPlatform(engine, options);
    Vantor::registerKit(engine);
    ScriptedInput& script = engine.subsystem<Input>()->script();
    if (!engine.scenes().loadBuildList("kit/build.json") || !engine.scenes().loadNow(track.buildIndex))
        throw std::runtime_error("track " + std::to_string(track.buildIndex) + " does not load");
    runner.step(30);

    GameObject* body = engine.find("Runner");
    auto* population =
        body ? body->getComponent<Vantor::PopulationManagers::PopulationManagerBase>() : nullptr;
    if (!population) throw std::runtime_error("the track has no runner with a population");
    const std::uint64_t pressFrame = engine.time().frameCount + 1;
    script.press(pressFrame, kPressAt);
    runner.step(1);

    using Clock = std::chrono::steady_clock;
    Play play;
    std::size_t linesSeen = 0;
    bool over = false;
    while (!over && play.frames < kMaxFrames) {
        // The joystick centres where the finger landed, so the finger moves from the next frame on.
        const Vec3 p = body->transform().position();
        float target = track.route.front().x;
        for (const RouteLeg& leg : track.route)
            if (p.z >= leg.fromZ) target = leg.x;
        const float dx = std::clamp((target - p.x) * kSteerGain, -kFullDeflection, kFullDeflection);
        script.move(engine.time().frameCount + 1, {kPressAt.x + dx, kPressAt.y});

        const long long before = bench_support::allocations();
        const auto t0 = Clock::now();
        {
            const bench_support::CountedRegion counted;
            runner.step(1);
        }
        const auto t1 = Clock::now();
        const long long made = bench_support::allocations() - before;
        play.seconds += std::chrono::duration<double>(t1 - t0).count();
        play.allocations += made;
        play.allocatingFrames += made > 0;
        ++play.frames;

        for (; linesSeen < log.lines().size(); ++linesSeen) {
            const std::string& line = log.lines()[linesSeen];
            if (line.find("battle won") != std::string::npos) ++play.battlesWon;
            if (line.find("track complete") != std::string::npos) over = play.completed = true;
        }
        if (population->ShownPopulatedEntities().empty()) over = true;
    }
    play.shownAtEnd = static_cast<int>(population->ShownPopulatedEntities().size());
    play.distance = body->transform().position().z;
    return play;
}

void BM_Track(benchmark::State& state) {
    const TrackCase& track = kTracks[state.range(0)];
    Play total;
    Play last;
    for (auto _ : state) {
        last = playTrack(track);
        state.SetIterationTime(last.seconds);
        total.seconds += last.seconds;
        total.frames += last.frames;
        total.allocations += last.allocations;
        total.allocatingFrames += last.allocatingFrames;
    }
    const double frames = static_cast<double>(total.frames);
    state.counters["frame_ms"] = total.seconds / frames * 1e3;
    state.counters["realtime_x"] = frames / 60.0 / total.seconds;
    state.counters["allocs/frame"] = static_cast<double>(total.allocations) / frames;
    state.counters["alloc_frames"] = static_cast<double>(total.allocatingFrames) / frames;
    state.counters["frames"] = static_cast<double>(last.frames);
    state.counters["shown_at_end"] = last.shownAtEnd;
    state.counters["battles_won"] = last.battlesWon;
    state.counters["completed"] = last.completed;
    state.counters["z_at_end"] = last.distance;
    state.SetLabel("track " + std::to_string(track.buildIndex));
}

} // namespace

BENCHMARK(BM_Track)->DenseRange(0, 5)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
