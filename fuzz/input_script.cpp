// Feeds arbitrary bytes to the input-script reader as `--input FILE` does, then plays the title
// scene with whatever it read for a few dozen frames. Besides not crashing, not leaking and staying
// in memory, the target requires that a refused script says why.

#include "fuzz/FuzzAssets.hpp"
#include "platform/core/HeadlessRunner.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/input/ScriptedInput.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {
constexpr std::uint64_t kMostFrames = 40;
constexpr const char* kScene = "kit/scenes/title.json";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzing::scratchDir() + "/script.json";
    fuzzing::writeFile(path, std::string(reinterpret_cast<const char*>(data), size));

    platform::ScriptedInput script;
    std::string error;
    const bool ok = platform::ScriptedInput::loadFile(path, script, error);
    if (!ok && error.empty()) __builtin_trap();
    if (!ok) return 0;

    platform::LogCapture quiet;
    auto engine = fuzzing::makeEngine(path);
    if (!engine->scenes().loadPathNow(kScene)) __builtin_trap();
    platform::HeadlessRunner runner(*engine);
    const std::uint64_t frames = std::min(script.lastFrame() + 2, kMostFrames);
    for (std::uint64_t i = 0; i < frames && !engine->quitRequested(); ++i)
        runner.step(1);
    return 0;
}
