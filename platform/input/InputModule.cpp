#include "platform/input/InputModule.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/input/Input.hpp"

namespace platform {

void installInput(Engine& engine, const InputOptions& options) {
    if (engine.subsystem<Input>()) return;
    Input& input = engine.addSubsystem<Input>(engine);
    if (options.script) {
        input.setScript(*options.script);
        return;
    }
    if (options.scriptPath.empty()) return;
    ScriptedInput script;
    std::string error;
    if (ScriptedInput::loadFile(options.scriptPath, script, error)) {
        input.setScript(std::move(script));
    } else {
        // The run goes on with no input at all rather than with the devices: a scripted run must
        // never pick up stray device events.
        log::error(error);
        input.setScript(ScriptedInput{});
    }
}

} // namespace platform
