// Cost of the user interface per frame: a headless frame with a canvas of N elements (layout before
// input and before drawing, the draw list, button tints) against the same frame with no canvas, and
// one hit test listing every element under a point. Read the frame figures as a ratio to the empty
// frame; the machine's speed cancels out. Allocations per frame come from the program's counting
// allocator.

#include "BenchSupport.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/input/InputModule.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiModule.hpp"

#include <benchmark/benchmark.h>

#include <memory>

using namespace platform;

namespace {

struct Scene {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    HeadlessRunner runner{*engine};

    /// Panels of four buttons, each with a label: five elements per button.
    explicit Scene(int elements) {
        installInput(*engine);
        installUi(*engine);
        if (elements == 0) return;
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
                label.addComponent<Text>().text = "Buy";
                made += 2;
            }
        }
        runner.step(2);
    }
};

void BM_UiFrame(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    bench_support::timeFrames(state, [&] { scene.runner.step(1); });
    state.SetLabel(std::to_string(state.range(0)) + " elements");
}
BENCHMARK(BM_UiFrame)->Arg(0)->Arg(50)->Arg(200)->Arg(800);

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
