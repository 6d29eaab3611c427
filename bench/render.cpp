// CPU cost of submitting one frame of 2,000 lit, shadow-casting boxes: gathering what the camera
// sees (bounds, culling, shadow casters, sorting) with the null back-end, and the same plus the
// OpenGL back-end's batching and calls. The GL run waits for the driver outside the timed part, so
// it measures submission, not the software rasteriser; under the offscreen driver (llvmpipe) its
// figure is indicative only: llvmpipe shades vertices on the submitting thread, and a profile shows
// the driver taking over 99% of it, the gathering and batching here well under a millisecond. "moving" frames
// move every box first (a new turn each frame), so world matrices and bounds are worked out again,
// and a box is culled again where the turn may have taken it across a plane: with moving:1 the 2,000
// moves are timed with the frame (the Euler turn each box is given costs about as much as the
// gathering), with moving:2 they are made outside the timed part, so the figure is what the gather
// itself pays for moved boxes (and the pause and resume of the timer, well under a microsecond);
// compare it with moving:0.

#include "platform/app/GameWindow.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp" // LoadError, for AssetStore::load
#include "platform/render/Camera.hpp"
#include "platform/render/Light.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/render/RenderSystem.hpp"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

using namespace platform;

namespace {

constexpr int kBoxes = 2000;

std::vector<Transform*> buildScene(Engine& e) {
    GameObject& cam = e.createObject("Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 30, -45});
    cam.transform().setEulerAngles({35, 0, 0});
    cam.addComponent<Camera>();
    GameObject& sun = e.createObject("Sun");
    sun.transform().setEulerAngles({50, 30, 0});
    sun.addComponent<Light>().shadowDistance = 80;

    std::vector<AssetRef<Material>> palette;
    for (Color c : {Color{0.91f, 0.30f, 0.24f}, Color{0.20f, 0.60f, 0.86f}, Color{0.18f, 0.80f, 0.44f},
                    Color{0.95f, 0.77f, 0.06f}, Color{0.61f, 0.35f, 0.71f}}) {
        auto m = std::make_unique<Material>();
        m->setColor("_BaseColor", c);
        palette.push_back(
            static_cast<Material*>(&e.assets().add("bench:" + std::to_string(palette.size()), std::move(m))));
    }
    Mesh* box = e.assets().load<Mesh>("mesh:box");
    std::vector<Transform*> boxes;
    for (int i = 0; i < kBoxes; ++i) {
        GameObject& o = e.createObject("Box");
        o.transform().setPosition({float(i % 50) * 1.5f - 37, 0.5f, float(i / 50) * 1.5f});
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = box;
        r.setSharedMaterial(palette[static_cast<std::size_t>(i) % palette.size()]);
        boxes.push_back(&o.transform());
    }
    return boxes;
}

void submitFrames(benchmark::State& state, Engine& e, bool finishEachFrame) {
    const std::vector<Transform*> boxes = buildScene(e);
    RenderSystem& rs = *e.subsystem<RenderSystem>();
    const bool moving = state.range(0) != 0;
    const bool moveUntimed = state.range(0) == 2;
    float t = 0;
    rs.draw(e); // first uploads and shader warm-up stay out of the figure
    if (finishEachFrame) glFinish();
    for (auto _ : state) {
        if (moving) {
            if (moveUntimed) state.PauseTiming();
            t += 0.01f;
            for (Transform* b : boxes)
                b->setLocalEulerAngles({0, t * 90, 0});
            if (moveUntimed) state.ResumeTiming();
        }
        rs.draw(e);
        if (finishEachFrame) {
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    state.counters["draws"] = rs.lastFrame().stats.meshDraws;
    state.counters["casters"] = rs.lastFrame().stats.shadowCasters;
    state.SetItemsProcessed(state.iterations() * kBoxes);
}

void BM_SubmitFrame_Null(benchmark::State& state) {
    Engine e;
    installRender(e, RenderBackend::Null);
    submitFrames(state, e, false);
}
BENCHMARK(BM_SubmitFrame_Null)->ArgName("moving")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_SubmitFrame_GL(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0); // keep a real display if one is set
    GameWindow window;
    std::string error;
    if (!window.open("bench", 540, 960, error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    Engine e;
    window.describe(e.screen());
    installRender(e, RenderBackend::OpenGL);
    submitFrames(state, e, true);
}
BENCHMARK(BM_SubmitFrame_GL)->ArgName("moving")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
