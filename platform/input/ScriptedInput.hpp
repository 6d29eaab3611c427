#pragma once
// Input played from a script instead of devices: headless runs (`--input SCRIPT`) and tests.
//
// Script file (JSON). Frames are the engine's frame numbers, the first frame being 1; positions are
// screen pixels, origin bottom-left. Gestures are played with the mouse (button 0, which also acts
// as finger 0) unless they name a "finger", in which case they are touches of that finger.
//   {"events": [
//     {"frame": 10, "mouse": "down", "pos": [540, 300]},          // "down" | "move" | "up"; "button": 0
//     {"frame": 12, "touch": "down", "finger": 1, "pos": [100, 80]}, // "down" | "move" | "up" | "cancel"
//     {"frame": 20, "tap": [540, 300]},                             // down, and up the next frame
//     {"frame": 30, "drag": {"from": [200, 500], "to": [800, 500], "frames": 30}},
//     {"frame": 80, "hold": {"pos": [540, 960], "frames": 45}, "finger": 2},
//     {"frame": 90, "key": "Space"}                                  // down this frame, up the next
//   ]}
// A drag goes down at `frame`, moves in equal steps over the next `frames` frames (reaching "to" at
// frame + frames) and comes up at "to" one frame later, so every step is seen with the button held.
// A hold goes down at `frame` and comes up at frame + frames without moving.
//
// Single steps, as recordings (platform/input/InputRecorder.hpp) write them: "mouse": "press" and
// "release" change one button at "pos" without moving the pointer first (as "down" and "up" do);
// {"keyDown": "Space"} and {"keyUp": "Space"} change one key.
// Frame times: {"frame": 12, "frameTime": 0.25} makes frame 12 last 0.25 real seconds, with
// "screen": [w, h] it also says the screen has that size from that frame on. Frames without one
// take the run's own step. A recording adds a "recording" object next to "events", saying what the
// run was made with (read by the programs: platform/app/Replay.hpp).

#include "platform/core/Reflection.hpp"
#include "platform/input/Key.hpp"
#include "platform/input/RawInputEvent.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class ScriptedInput {
public:
    static constexpr int kMouse = -1; ///< "finger" of a gesture played with the mouse
    /// The most events a script file may expand to (a drag is one event per frame it lasts).
    static constexpr std::size_t kMostEvents = 2000000;

    // One gesture per line in a test. Each returns the first frame after the gesture has ended.
    std::uint64_t tap(std::uint64_t frame, Vec2 pos, int finger = kMouse);
    std::uint64_t drag(std::uint64_t frame, Vec2 from, Vec2 to, int frames, int finger = kMouse);
    std::uint64_t hold(std::uint64_t frame, Vec2 pos, int frames, int finger = kMouse);
    std::uint64_t key(std::uint64_t frame, Key k);

    // Single steps.
    void press(std::uint64_t frame, Vec2 pos, int finger = kMouse);
    void move(std::uint64_t frame, Vec2 pos, int finger = kMouse);
    void release(std::uint64_t frame, Vec2 pos, int finger = kMouse);
    void cancel(std::uint64_t frame, int finger);
    void mouseButton(std::uint64_t frame, int button, bool down, Vec2 pos);
    void add(std::uint64_t frame, const RawInputEvent& e);

    /// A frame's recorded time, and the screen size when it changed then (0 x 0 when it did not).
    struct FrameRecord {
        std::uint64_t frame = 0;
        float seconds = 0;
        int width = 0, height = 0;
    };
    /// Sets the real seconds of `frame` (replacing a time set before).
    void setFrameTime(std::uint64_t frame, float seconds, int width = 0, int height = 0);
    /// The record of `frame`, or null when it takes the run's own step.
    const FrameRecord* frameRecord(std::uint64_t frame) const;
    const std::vector<FrameRecord>& frameRecords() const { return frames_; }
    /// The "recording" object of a recording, null for a plain script.
    const Json& recording() const { return recording_; }

    /// Reads a script document; on failure `error` names the event and what is wrong.
    [[nodiscard]] static bool parse(const Json& doc, ScriptedInput& out, std::string& error);
    /// Reads a script file (a file system path, not an asset path).
    [[nodiscard]] static bool loadFile(const std::string& path, ScriptedInput& out, std::string& error);

    /// Appends every event due by `frame` (late ones too) in script order.
    void emit(std::uint64_t frame, std::vector<RawInputEvent>& out);
    bool finished() const { return next_ >= events_.size(); }
    /// The last frame with an event or a frame time, 0 for an empty script.
    std::uint64_t lastFrame() const;

private:
    struct Timed {
        std::uint64_t frame;
        std::uint64_t order;
        RawInputEvent event;
    };
    std::vector<Timed> events_;
    std::vector<FrameRecord> frames_; // by frame
    Json recording_;
    std::size_t next_ = 0;
    std::uint64_t order_ = 0;
    bool sorted_ = true;
};

} // namespace platform
