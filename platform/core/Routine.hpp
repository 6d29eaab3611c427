#pragma once
// Deferred work on the main thread, as C++20 coroutines.
//
//   Routine Blink() {
//       for (int i = 0; i < 3; ++i) { show(); co_await WaitForSeconds{0.2f}; hide(); co_await nextFrame(); }
//   }
//   startRoutine(Blink());
//
// Frame-stepped routines await nextFrame(), a game-time WaitForSeconds (a reusable object) or another
// Routine; real-time routines (Component::startAsync) await delayMs(), which ignores the time scale.

#include "platform/core/Coroutine.hpp"
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

class Routine {
public:
    struct promise_type {
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come and go with every routine started (an effect per hit, a wait per gate): they
        // take their memory from the current engine's cache of routine frames.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it inside the caller's routine and resumes the caller when it ends.
    bool await_ready() const noexcept { return !h_; }
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

/// Names one running routine; stale once it has ended or been stopped.
struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t serial = 0;
    explicit operator bool() const { return serial != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
inline NextFrame nextFrame() {
    return {};
}

/// Waits a span of game time (it stretches with the time scale and never ends at scale 0).
/// The object can be kept and awaited again; each await starts a new wait.
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};

/// Waits a wall-clock delay; resumes in the frame loop's real-time phase, also while paused.
struct RealtimeDelay {
    float milliseconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
inline RealtimeDelay delayMs(float ms) {
    return {ms};
}

} // namespace platform
