#pragma once
// Installs audio: SDL_mixer playback, or a null back-end that records what was played.
namespace platform {
class Engine;
struct AudioOptions {
    bool null = false; ///< record instead of playing (headless runs, tests)
};
void installAudio(Engine& engine, const AudioOptions& options = {});
} // namespace platform
