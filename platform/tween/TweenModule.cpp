/*
 * Adds the tween subsystem to an engine once; repeated calls keep the existing one.
 */
#include "platform/tween/TweenModule.hpp"

#include "platform/core/Engine.hpp"
#include "platform/tween/TweenManager.hpp"

namespace platform {

void installTweens(Engine& engine) {
    if (!engine.subsystem<TweenManager>()) engine.addSubsystem<TweenManager>(engine);
}

} // namespace platform
