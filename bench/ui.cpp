// Cost of the user interface per frame: a headless frame with a canvas of N elements (layout before
// input and before drawing, the draw list, button tints) against the same frame with no canvas, and
// one hit test listing every element under a point. Read the frame figures as a ratio to the empty
// frame; the machine's speed cancels out. Allocations per frame come from the program's counting
// allocator; a steady frame makes none. Labels are longer than a string's inline buffer, so a copy
// of their text anywhere on the way to the screen would show as an allocation.
//
// "counter" frames also rewrite one label every frame, the way a score does; its string grows past
// its capacity only a few times in a whole run. The GL runs draw the same frames through the OpenGL
// back-end (the offscreen driver, llvmpipe): they wait for the driver outside the timed part, and
// their time is indicative only, their allocation count is not. The counter there makes a new text
// texture every frame, as it must.

#include "BenchSupport.hpp"
#include "platform/app/GameWindow.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/input/InputModule.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiModule.hpp"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <charconv>
#include <cstdlib>
#include <memory>

using namespace platform;

namespace {

struct Scene {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    HeadlessRunner runner{*engine};
    Text* counter = nullptr;
    long long count = 0;

    /// Panels of four buttons, each with a label: five elements per button. With `counter`, one more
    /// label at the top that `tick` rewrites.
    explicit Scene(int elements, bool withCounter = false, const GameWindow* window = nullptr) {
        if (window) window->describe(engine->screen());
        installInput(*engine);
        installUi(*engine);
        if (window) installRender(*engine, RenderBackend::OpenGL);
        if (elements == 0 && !withCounter) return;
        GameObject& canvas = engine->createObject("Canvas");
        canvas.addComponent<Canvas>();
        int made = 0;
        for (int p = 0; made < elements; ++p) {
            GameObject& panel = engine->createObject("Panel", &canvas.transform());
            RectTransform& prt = panel.addComponent<RectTransform>();
            prt.setSizeDelta(Vec2(1000, 200));
            prt.setAnchoredPosition(Vec2(0, 800 - 220 * (p % 8)));
            panel.addComponent<CanvasGroup>().alpha = 0.9f;
            panel.addComponent<Image>();
            ++made;
            for (int b = 0; b < 4 && made < elements; ++b) {
                GameObject& button = engine->createObject("Button", &panel.transform());
                RectTransform& brt = button.addComponent<RectTransform>();
                brt.setSizeDelta(Vec2(220, 160));
                brt.setAnchoredPosition(Vec2(-360 + 240 * b, 0));
                button.addComponent<Image>().shape = ImageShape::RoundedRect;
                button.addComponent<Button>();
                GameObject& label = engine->createObject("Label", &button.transform());
                RectTransform& lrt = label.addComponent<RectTransform>();
                lrt.setAnchors(Vec2(0), Vec2(1));
                lrt.setSizeDelta(Vec2(0));
                label.addComponent<Text>().text = "Buy for 250 coins";
                made += 2;
            }
        }
        if (withCounter) {
            GameObject& score = engine->createObject("Score", &canvas.transform());
            RectTransform& srt = score.addComponent<RectTransform>();
            srt.setSizeDelta(Vec2(1000, 120));
            srt.setAnchoredPosition(Vec2(0, 900));
            counter = &score.addComponent<Text>();
        }
        tick();
        runner.step(2);
    }

    /// Writes the next count into the counter label, as a score display does.
    void tick() {
        if (!counter) return;
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, count++).ptr;
        counter->text.assign("Score ").append(digits, end);
    }
};

void BM_UiFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    bench_support::timeFrames(state, [&] { scene.runner.step(1); });
    state.SetLabel(std::to_string(state.range(0)) + " elements");
}
BENCHMARK(BM_UiFrame)->Arg(0)->Arg(50)->Arg(200)->Arg(800);

void BM_UiCounterFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), true);
    bench_support::timeFrames(state, [&] {
        scene.tick();
        scene.runner.step(1);
    });
    state.SetLabel(std::to_string(state.range(0)) + " elements and a counter");
}
BENCHMARK(BM_UiCounterFrame)->Arg(200);

void BM_UiFrame_GL(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0); // keep a real display if one is set
    GameWindow window;
    std::string error;
    if (!window.open("bench", 540, 960, error)) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    const bool withCounter = state.range(1) != 0;
    Scene scene(static_cast<int>(state.range(0)), withCounter, &window);
    // The counter's textures reach the cache's steady size (old ones freed as new ones come) before
    // the timed frames.
    for (int i = 0; i < 400; ++i) {
        scene.tick();
        scene.runner.step(1);
    }
    glFinish();
    bench_support::timeFrames(state, [&] {
        scene.tick();
        scene.runner.step(1);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    });
    state.SetLabel(std::to_string(state.range(0)) + " elements" + (withCounter ? " and a counter" : ""));
}
BENCHMARK(BM_UiFrame_GL)
    ->ArgNames({"elements", "counter"})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_RaycastAll(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    EventSystem& events = *scene.engine->subsystem<EventSystem>();
    std::vector<GameObject*> hits;
    for (auto _ : state) {
        events.raycastAll(Vec2(540, 960), hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}
BENCHMARK(BM_RaycastAll)->Arg(200)->Arg(800);

} // namespace

BENCHMARK_MAIN();
