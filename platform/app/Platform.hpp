#pragma once
// Puts the whole engine layer into an engine, modules in frame-stage order.

#include "platform/audio/AudioModule.hpp"
#include "platform/input/InputModule.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/services/ServicesModule.hpp"

namespace platform {

class Engine;

struct PlatformOptions {
    bool headless = true;
    InputOptions input;
    ServicesOptions services;
};

void installPlatform(Engine& engine, const PlatformOptions& options);

} // namespace platform
