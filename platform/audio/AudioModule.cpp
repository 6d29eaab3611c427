#include "platform/audio/AudioModule.hpp"
namespace platform {
void installAudio(Engine&, const AudioOptions&) {}
} // namespace platform
