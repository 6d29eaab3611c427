#pragma once
// Writes a session's input as it is read, frame by frame, as an input script that replays it:
//   {"recording": {...what the run was made with...},
//    "events": [
//      {"frame": 1, "frameTime": 0.0166666675},
//      {"frame": 1, "mouse": "press", "button": 0, "pos": [270.5, 170]},
//      {"frame": 2, "frameTime": 0.0171, "screen": [1080, 1920]},
//      ...
//    ]}
// Every frame gets its frame time (real seconds); "screen" appears when the screen size changed.
// Input events are the raw ones the frame consumed, in arrival order, one script event each
// ("press"/"release"/"keyDown"/"keyUp" are the single steps that gestures are made of), with
// positions written so that they read back as the very same floats.
//
// The file is a whole JSON document after every frame and is flushed to the system each frame, so
// a run that crashes leaves a recording up to and including the frame that crashed.

#include "platform/core/Reflection.hpp"
#include "platform/core/Time.hpp"
#include "platform/input/RawInputEvent.hpp"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace platform {

class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    /// Creates `path` (replacing it) with `header` as its "recording" object. `screen` is the
    /// screen the run starts with; later frames note when it changes.
    bool open(const std::string& path, const Json& header, const Screen& screen, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    /// False once a write has failed; the recording then stops where it was last whole.
    bool failed() const { return failed_; }
    const std::string& path() const { return path_; }

    /// Adds one frame: its number, real seconds, the screen, and the input events it read.
    void frame(std::uint64_t frame, float realSeconds, const Screen& screen,
               std::span<const RawInputEvent> events);
    void close();

    /// A float as decimal text (six digits when they do, up to nine) that reads back as the same float.
    static void appendNumber(std::string& out, float v);

private:
    void appendEvent(std::uint64_t frame, const RawInputEvent& e);
    void beginEvent(std::uint64_t frame);
    bool commit();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string chunk_; // reused: the frame's text
    long closerAt_ = 0; // where the document's closing text starts
    bool firstEvent_ = true;
    bool failed_ = false;
    int width_ = 0, height_ = 0;
};

} // namespace platform
