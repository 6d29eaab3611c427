#pragma once
// Runs the routines of one engine. Resumption happens at two fixed points of the frame: game-time
// routines after the frame steps, real-time ones right after them.

#include "platform/core/Handle.hpp"
#include "platform/core/Routine.hpp"

#include <vector>

namespace platform {

class Component;
class Engine;

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine);
    ~RoutineScheduler();

    RoutineHandle start(Component& owner, Routine r, bool realtime);
    void stop(RoutineHandle h);
    /// Stops the owner's routines: frame-stepped ones only, or all (on removal).
    void stopOwned(const Component& owner, bool includeRealtime);
    bool isRunning(RoutineHandle h) const;

    void resumeFrameRoutines();
    void resumeRealtimeRoutines();
    std::size_t runningCount() const { return live_; }

    // Called by the awaiters of the routine being resumed.
    enum class Wait { None, NextFrame, GameTime, RealTime, Child };
    void suspendCurrent(Wait w, double amount);
    void pushChild(std::coroutine_handle<> child);

private:
    struct Entry {
        std::uint32_t serial = 0;
        Component* owner = nullptr;
        Handle ownerHandle;
        bool realtime = false;
        bool stopRequested = false;
        bool running = false;
        Wait wait = Wait::None;
        double deadline = 0;
        std::uint64_t suspendFrame = 0;
        std::vector<std::coroutine_handle<>> stack;
    };
    void run(std::uint32_t index);
    void destroyEntry(std::uint32_t index);
    bool due(const Entry& e, bool realtimePhase) const;

    Engine& engine_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
    std::uint32_t used_ = 0; ///< entries below this have been handed out; the rest were never used
    std::size_t live_ = 0;
    std::int64_t current_ = -1;
};

} // namespace platform
