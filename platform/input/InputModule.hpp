#pragma once
// Installs the input state. Scripted input comes from a JSON script; otherwise the windowed
// runner feeds SDL events (see platform/app/SdlEventListener.hpp).
#include <string>
namespace platform {
class Engine;
struct InputOptions {
    std::string scriptPath; ///< non-empty: play this script instead of reading devices
};
void installInput(Engine& engine, const InputOptions& options = {});
} // namespace platform
