#pragma once
// The input state of one frame: touches, mouse buttons and position, keys. Screen pixels, origin
// bottom-left. Read it through `engine.subsystem<Input>()`.
//
// The first touch also drives mouse button 0 (and the mouse position while it lasts). With no real
// touch on the screen, mouse button 0 acts as one touch, finger 0 (began, moved or stationary,
// ended), so every touch rule can be played with a mouse.
//
// A pointer changes state at most once per frame: a press and release (or a release and a new
// press) that arrive within one frame are spread over consecutive frames, so a quick tap is always
// seen as a down frame followed by an up frame.
//
// Back-ends: SDL events from the windowed runner (this class is an SdlEventListener), or a script
// (`script()`), which then replaces the devices entirely. A recorder (`setRecorder`) writes down
// what each frame reads, from either, so that the frames can be played again as a script.

#include "platform/core/SdlEventListener.hpp"
#include "platform/core/Subsystem.hpp"
#include "platform/input/InputRecorder.hpp"
#include "platform/input/Key.hpp"
#include "platform/input/RawInputEvent.hpp"
#include "platform/input/ScriptedInput.hpp"
#include "platform/input/Touch.hpp"

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Engine;

class Input : public Subsystem, public SdlEventListener {
public:
    static constexpr int kMaxTouches = 10;
    static constexpr int kMouseButtons = 5;

    explicit Input(Engine& engine);
    ~Input() override;

    // ---- State of this frame -------------------------------------------------------------------
    int touchCount() const { return touchCount_; }
    /// Touches in the order they began; an index out of range gives an empty, cancelled touch.
    const Touch& touch(int i) const;
    /// The touch of a finger this frame, or null.
    const Touch* findTouch(int fingerId) const;

    bool mouseButtonDown(int button) const { return bit(mouseDown_, button); } ///< went down this frame
    bool mouseButton(int button) const { return bit(mouseHeld_, button); }     ///< held
    bool mouseButtonUp(int button) const { return bit(mouseUp_, button); }     ///< came up this frame
    Vec2 mousePosition() const { return mousePosition_; }

    bool keyDown(Key k) const { return keyBit(keysDown_, k); } ///< went down this frame
    bool key(Key k) const { return keyBit(keysHeld_, k); }     ///< held
    bool keyUp(Key k) const { return keyBit(keysUp_, k); }     ///< came up this frame

    // ---- Feeding -------------------------------------------------------------------------------
    /// Queues a device event for the next frame (what the SDL back-end does for each event).
    void push(const RawInputEvent& e) { queue_.push_back(e); }
    /// Plays input from a script from now on; devices are ignored while a script is set.
    ScriptedInput& script();
    void setScript(ScriptedInput script);
    bool scripted() const { return script_ != nullptr; }
    /// Writes every frame's time and input from now on (null: stop recording).
    void setRecorder(std::unique_ptr<InputRecorder> recorder) { recorder_ = std::move(recorder); }
    InputRecorder* recorder() const { return recorder_.get(); }

    void readInput(Engine& engine) override;
    void onSdlEvent(const SDL_Event& event) override;

private:
    struct Finger {
        int id = 0;
        Vec2 position{0};
        Vec2 previous{0};
        bool began = false; // this frame
        bool ended = false; // this frame (Ended or Canceled)
        bool canceled = false;
        bool changed = false; // began or ended this frame: a further change waits for the next frame
    };
    static bool bit(std::uint32_t bits, int i) { return i >= 0 && i < 32 && (bits >> i) & 1u; }
    static bool keyBit(const std::bitset<kKeyCount>& b, Key k) {
        const int i = static_cast<int>(k);
        return i >= 0 && i < kKeyCount && b.test(static_cast<std::size_t>(i));
    }
    void beginFrame();
    bool apply(const RawInputEvent& e); // false: defer to the next frame
    Finger* finger(int id);
    void buildTouches();
    int sdlFingerId(std::int64_t sdlId, bool create);

    Engine& engine_;
    std::unique_ptr<ScriptedInput> script_;
    std::unique_ptr<InputRecorder> recorder_;
    std::vector<RawInputEvent> queue_;
    std::vector<RawInputEvent> carried_; // deferred to the next frame
    std::vector<RawInputEvent> work_;

    // Devices.
    std::array<Finger, kMaxTouches> fingers_{};
    int fingerCount_ = 0;
    std::uint32_t deviceHeld_ = 0;
    std::uint32_t deviceDown_ = 0;
    std::uint32_t deviceUp_ = 0;
    std::uint32_t deviceChanged_ = 0;
    Vec2 devicePosition_{0};
    Vec2 devicePrevious_{0};
    int primaryFinger_ = -1; // the finger that drives mouse button 0, -1 when none
    bool mouseTouchActive_ = false;

    // This frame, as readers see it.
    std::array<Touch, kMaxTouches + 1> touches_{};
    int touchCount_ = 0;
    std::uint32_t mouseHeld_ = 0;
    std::uint32_t mouseDown_ = 0;
    std::uint32_t mouseUp_ = 0;
    Vec2 mousePosition_{0};
    std::bitset<kKeyCount> keysHeld_;
    std::bitset<kKeyCount> keysDown_;
    std::bitset<kKeyCount> keysUp_;

    // SDL finger ids are 64-bit; readers get small ones, the lowest free first.
    std::array<std::int64_t, kMaxTouches> sdlFingers_{};
    std::array<bool, kMaxTouches> sdlFingerUsed_{};
};

} // namespace platform
