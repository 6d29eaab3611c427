/*
 * Turns queued raw events into the touch, mouse and key state that readers see for one frame. SDL
 * events are converted by onSdlEvent() and wait in the queue; a script adds its own when
 * readInput() runs. readInput() then clears the last frame's edges, applies deferred and new
 * events in order, and derives the public touches and mouse bits from the finger and device
 * fields. That derivation must come after the last apply(), since it compares the finished state
 * with the previous frame's.
 */
#include "platform/input/Input.hpp"

#include "platform/core/Engine.hpp"
#include "platform/input/SdlKeys.hpp"

#include <SDL.h>

#include <algorithm>

namespace platform {

namespace {
using Kind = RawInputEvent::Kind;
// Both markers are negative so that they cannot equal a finger id handed out by sdlFingerId() or
// read from a script file, which start at 0.
constexpr int kNoPointer = -2;
constexpr int kMousePointer = -1;

// Names the pointer whose events must stay in order. All mouse buttons and moves count as one
// pointer; keys belong to none and are never held back.
int pointerOf(const RawInputEvent& e) {
    switch (e.kind) {
    case Kind::MouseDown:
    case Kind::MouseUp:
    case Kind::MouseMove:
        return kMousePointer;
    case Kind::FingerDown:
    case Kind::FingerMove:
    case Kind::FingerUp:
    case Kind::FingerCancel:
        return e.id;
    default:
        return kNoPointer;
    }
}
} // namespace

Input::Input(Engine& engine) : engine_(engine) {
    queue_.reserve(64);
    carried_.reserve(64);
    work_.reserve(128);
}

Input::~Input() = default;

const Touch& Input::touch(int i) const {
    // Static, so the reference returned for a bad index stays valid after the call.
    static const Touch none{};
    return i >= 0 && i < touchCount_ ? touches_[static_cast<std::size_t>(i)] : none;
}

// The pointer leads into touches_, which the next readInput() overwrites, so it must not be kept
// across frames.
const Touch* Input::findTouch(int fingerId) const {
    for (int i = 0; i < touchCount_; ++i)
        if (touches_[static_cast<std::size_t>(i)].fingerId == fingerId)
            return &touches_[static_cast<std::size_t>(i)];
    return nullptr;
}

// The first call creates an empty script, and that alone is enough to make onSdlEvent() ignore the
// devices.
ScriptedInput& Input::script() {
    if (!script_) script_ = std::make_unique<ScriptedInput>();
    return *script_;
}

// Destroys the script set before, so a reference from an earlier script() call is no longer valid.
// Buttons, keys and fingers already held stay held.
void Input::setScript(ScriptedInput script) {
    script_ = std::make_unique<ScriptedInput>(std::move(script));
}

Input::Finger* Input::finger(int id) {
    for (int i = 0; i < fingerCount_; ++i)
        if (fingers_[static_cast<std::size_t>(i)].id == id) return &fingers_[static_cast<std::size_t>(i)];
    return nullptr;
}

// Drops the fingers that ended last frame and closes the gaps, which keeps the rest in the order
// they began. An ended finger thus stays listed for exactly one frame.
void Input::beginFrame() {
    deviceDown_ = deviceUp_ = deviceChanged_ = 0;
    devicePrevious_ = devicePosition_;
    keysDown_.reset();
    keysUp_.reset();
    int kept = 0;
    for (int i = 0; i < fingerCount_; ++i) {
        Finger f = fingers_[static_cast<std::size_t>(i)];
        if (f.ended) {
            // A finger that is still down does not take over mouse button 0; the next new touch
            // does.
            if (f.id == primaryFinger_) primaryFinger_ = -1;
            continue;
        }
        f.previous = f.position;
        f.began = f.changed = false;
        fingers_[static_cast<std::size_t>(kept++)] = f;
    }
    fingerCount_ = kept;
}

// Applies one event to the running state. False means the pointer has already changed this frame
// and the event must be tried again in the next; events that are ignored return true, so they are
// not retried.
bool Input::apply(const RawInputEvent& e) {
    // Button 2 gives bit 4. Ids outside 0 to 4 give 0, which also keeps large key or finger ids
    // out of the shift, where 32 or more would be undefined.
    const std::uint32_t b = e.id >= 0 && e.id < kMouseButtons ? 1u << e.id : 0u;
    switch (e.kind) {
    case Kind::MouseMove:
        devicePosition_ = e.position;
        return true;
    case Kind::MouseDown:
        if (!b) return true;
        if (deviceChanged_ & b) return false;
        devicePosition_ = e.position;
        // A press of a button already held only moves the pointer and leaves no second down edge.
        if (!(deviceHeld_ & b)) {
            deviceHeld_ |= b;
            deviceDown_ |= b;
            deviceChanged_ |= b;
        }
        return true;
    case Kind::MouseUp:
        if (!b) return true;
        if (deviceChanged_ & b) return false;
        devicePosition_ = e.position;
        if (deviceHeld_ & b) {
            deviceHeld_ &= ~b;
            deviceUp_ |= b;
            deviceChanged_ |= b;
        }
        return true;
    case Kind::FingerDown: {
        if (Finger* f = finger(e.id)) {
            if (f->changed) return false; // lifted this frame: the new touch starts next frame
            f->position = e.position;
            return true;
        }
        // A finger beyond the limit is swallowed here, and its later moves and lift find no entry
        // and do nothing. Fingers that ended this frame still occupy their slots.
        if (fingerCount_ >= kMaxTouches) return true;
        Finger& f = fingers_[static_cast<std::size_t>(fingerCount_++)];
        f = Finger{e.id, e.position, e.position, true, false, false, true};
        if (primaryFinger_ < 0) primaryFinger_ = e.id;
        return true;
    }
    case Kind::FingerMove:
        if (Finger* f = finger(e.id); f && !f->ended) f->position = e.position;
        return true;
    case Kind::FingerUp:
    case Kind::FingerCancel: {
        Finger* f = finger(e.id);
        if (!f || f->ended) return true;
        if (f->changed) return false; // began this frame: it ends next frame
        // A cancel keeps the last known position, because ScriptedInput::cancel() sends (0, 0) and
        // the touch would jump to the corner.
        if (e.kind == Kind::FingerUp) f->position = e.position;
        f->ended = f->changed = true;
        f->canceled = e.kind == Kind::FingerCancel;
        return true;
    }
    case Kind::KeyDown:
    case Kind::KeyUp: {
        if (e.id < 0 || e.id >= kKeyCount) return true;
        const auto k = static_cast<std::size_t>(e.id);
        // Keys are not spread over frames: a press and release in one frame set both edges and
        // leave the key not held.
        if (e.kind == Kind::KeyDown && !keysHeld_.test(k)) {
            keysHeld_.set(k);
            keysDown_.set(k);
        } else if (e.kind == Kind::KeyUp && keysHeld_.test(k)) {
            keysHeld_.reset(k);
            keysUp_.set(k);
        }
        return true;
    }
    }
    return true;
}

void Input::readInput(Engine& engine) {
    if (script_) script_->emit(engine.time().frameCount, queue_);
    // The events as they arrived, before this frame spreads any over later frames: played again
    // in the same frames they go through the same spreading.
    if (recorder_)
        recorder_->frame(engine.time().frameCount, engine.time().unscaledDeltaTime, engine.screen(), queue_);
    // Must follow the recorder, which needs queue_ intact, and precede the first apply(), which
    // sets the new edges.
    beginFrame();

    // Events deferred from the last frame come first, then this frame's, in arrival order. Once a
    // pointer's event is deferred, its later events wait too, so each pointer keeps its own order.
    std::array<int, kMaxTouches + 2> blocked{};
    // At most ten fingers and the mouse can be blocked, 11 entries, so the array of 12 does not
    // fill up.
    int blockedCount = 0;
    auto isBlocked = [&](int p) {
        return std::find(blocked.begin(), blocked.begin() + blockedCount, p) !=
               blocked.begin() + blockedCount;
    };
    work_.clear();
    work_.insert(work_.end(), carried_.begin(), carried_.end());
    work_.insert(work_.end(), queue_.begin(), queue_.end());
    carried_.clear();
    queue_.clear();
    // Mouse down, up, down arriving together take three frames: the first down applies, the up is
    // refused and blocks the mouse, so both later events are carried; the next frame applies the
    // up, and the one after it the second down.
    for (const RawInputEvent& e : work_) {
        const int p = pointerOf(e);
        if (p != kNoPointer && isBlocked(p)) {
            carried_.push_back(e);
            continue;
        }
        if (!apply(e)) {
            if (blockedCount < static_cast<int>(blocked.size()))
                blocked[static_cast<std::size_t>(blockedCount++)] = p;
            carried_.push_back(e);
        }
    }
    buildTouches();
}

void Input::buildTouches() {
    touchCount_ = 0;
    const Finger* primary = nullptr;
    for (int i = 0; i < fingerCount_; ++i) {
        const Finger& f = fingers_[static_cast<std::size_t>(i)];
        Touch& t = touches_[static_cast<std::size_t>(touchCount_++)];
        t.fingerId = f.id;
        t.position = f.position;
        // A finger may land and move within one frame; it still begins with no delta, and its
        // final position becomes the base for the next one.
        t.deltaPosition = f.began ? Vec2(0) : f.position - f.previous;
        if (f.began)
            t.phase = TouchPhase::Began;
        else if (f.ended)
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        else
            t.phase = f.position != f.previous ? TouchPhase::Moved : TouchPhase::Stationary;
        if (f.id == primaryFinger_) primary = &f;
    }

    // Mouse buttons: the devices' buttons, with the first touch holding button 0 as well.
    const std::uint32_t before = mouseHeld_;
    // Edges come from comparing whole button masks: with 01 before and 10 now, down is 10 and up
    // is 01. A finger taking over a button the mouse already holds therefore gives no new down
    // edge.
    std::uint32_t held = deviceHeld_;
    if (primary && !primary->ended) held |= 1u;
    mouseHeld_ = held;
    mouseDown_ = held & ~before;
    mouseUp_ = before & ~held;
    mousePosition_ = primary ? primary->position : devicePosition_;

    // With no finger on the screen the mouse's left button is finger 0.
    if (fingerCount_ > 0) {
        // A mouse button held through real touches does not resume as a touch afterwards; it needs
        // a fresh press.
        mouseTouchActive_ = false;
        return;
    }
    Touch& t = touches_[0];
    t.fingerId = 0;
    t.position = devicePosition_;
    t.deltaPosition = devicePosition_ - devicePrevious_;
    if (deviceDown_ & 1u) {
        t.deltaPosition = Vec2(0);
        t.phase = TouchPhase::Began;
        mouseTouchActive_ = true;
        touchCount_ = 1;
    } else if (mouseTouchActive_ && (deviceUp_ & 1u)) {
        t.phase = TouchPhase::Ended;
        mouseTouchActive_ = false;
        touchCount_ = 1;
    } else if (mouseTouchActive_ && (deviceHeld_ & 1u)) {
        t.phase = devicePosition_ != devicePrevious_ ? TouchPhase::Moved : TouchPhase::Stationary;
        touchCount_ = 1;
    }
}

// ---- SDL back-end ------------------------------------------------------------------------------

int Input::sdlFingerId(std::int64_t sdlId, bool create) {
    for (std::size_t i = 0; i < sdlFingers_.size(); ++i)
        if (sdlFingerUsed_[i] && sdlFingers_[i] == sdlId) return static_cast<int>(i);
    if (!create) return -1;
    for (std::size_t i = 0; i < sdlFingers_.size(); ++i)
        if (!sdlFingerUsed_[i]) {
            sdlFingerUsed_[i] = true;
            sdlFingers_[i] = sdlId;
            return static_cast<int>(i);
        }
    return -1;
}

void Input::onSdlEvent(const SDL_Event& ev) {
    if (script_) return; // a script replaces the devices
    const Screen& screen = engine_.screen();
    // SDL reports window coordinates with y down; ours are drawable pixels with y up.
    auto windowToPixels = [&](std::uint32_t windowId, int x, int y) {
        float sx = 1, sy = 1;
        if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            if (ww > 0 && wh > 0) {
                sx = static_cast<float>(screen.width) / static_cast<float>(ww);
                sy = static_cast<float>(screen.height) / static_cast<float>(wh);
            }
        }
        // In a 400 by 300 window drawn at 800 by 600, the point (100, 50) becomes (200, 500). An
        // unknown window keeps a scale of 1.
        return Vec2(static_cast<float>(x) * sx,
                    static_cast<float>(screen.height) - static_cast<float>(y) * sy);
    };
    // SDL numbers the middle button before the right one, so subtracting 1 would swap them.
    auto sdlButton = [](std::uint8_t b) {
        switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
        }
    };
    switch (ev.type) {
    case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) return; // SDL's copy of a touch: the touch itself counts
        push({Kind::MouseMove, 0, windowToPixels(ev.motion.windowID, ev.motion.x, ev.motion.y)});
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (ev.button.which == SDL_TOUCH_MOUSEID) return;
        const int b = sdlButton(ev.button.button);
        if (b < 0) return;
        push({ev.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp, b,
              windowToPixels(ev.button.windowID, ev.button.x, ev.button.y)});
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return; // SDL's copy of the mouse
        // Only a finger-down may claim an id, so a motion or lift of an untracked finger is
        // dropped.
        const int id = sdlFingerId(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
        if (id < 0) return;
        // SDL gives touch positions as fractions of the window: (0.25, 0.25) on 1080 by 1920
        // becomes (270, 1440).
        const Vec2 pos(ev.tfinger.x * static_cast<float>(screen.width),
                       (1.0f - ev.tfinger.y) * static_cast<float>(screen.height));
        const Kind kind = ev.type == SDL_FINGERDOWN ? Kind::FingerDown
                          : ev.type == SDL_FINGERUP ? Kind::FingerUp
                                                    : Kind::FingerMove;
        push({kind, id, pos});
        // The id is free at once, though the lift is still queued. A new touch may reuse it in the
        // same frame; apply() then defers its down until the old touch has been seen to end.
        if (ev.type == SDL_FINGERUP) sdlFingerUsed_[static_cast<std::size_t>(id)] = false;
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // apply() would ignore repeats too, but they would still reach the recorder.
        if (ev.type == SDL_KEYDOWN && ev.key.repeat) return;
        const auto k = keyFromSdlScancode(ev.key.keysym.scancode);
        if (!k) return;
        push({ev.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, static_cast<int>(*k), Vec2(0)});
        return;
    }
    default:
        return;
    }
}

} // namespace platform
