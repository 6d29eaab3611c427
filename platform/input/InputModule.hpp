#pragma once
// Installs the input state (platform/input/Input.hpp). Scripted input comes from a JSON script
// (format in platform/input/ScriptedInput.hpp); otherwise the windowed runner feeds SDL events
// (see platform/core/SdlEventListener.hpp). A script that cannot be read is logged as an error and
// the run gets no input at all; the programs read the script first and refuse to start instead.
#include "platform/input/ScriptedInput.hpp"

#include <optional>
#include <string>
namespace platform {
class Engine;
struct InputOptions {
    std::string scriptPath;                ///< non-empty: play this script instead of reading devices
    std::optional<ScriptedInput> script{}; ///< a script read already; wins over scriptPath
};
void installInput(Engine& engine, const InputOptions& options = {});
} // namespace platform
