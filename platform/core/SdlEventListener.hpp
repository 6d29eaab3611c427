#pragma once
// Modules that want the window's SDL events (input, window size changes) implement this on their
// subsystem; the windowed runner hands every event to each of them before the frame runs.

union SDL_Event;

namespace platform {

class SdlEventListener {
public:
    virtual ~SdlEventListener() = default;
    virtual void onSdlEvent(const SDL_Event& event) = 0;
};

} // namespace platform
