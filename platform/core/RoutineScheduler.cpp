/*
 * Coroutines run here as entries in a table, each holding a stack of frames with the innermost
 * awaited routine on top. Starting a routine claims a slot and runs its first step immediately;
 * while it runs, current_ names its slot, so the await_suspend functions know where to record what
 * it waits for. Two passes, one for frame and game-time waits and one for real time, later resume
 * the entries that are due. A slot is in use while its serial is non-zero, and a handle matches
 * only while the serials agree.
 */
#include "platform/core/RoutineScheduler.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"

#include <algorithm>

namespace platform {

namespace {
RoutineScheduler* schedulerOfThisThread() {
    Engine* e = Engine::currentOrNull();
    return e ? &e->routines() : nullptr;
}
} // namespace

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing recovers the exception's type for the log. Nothing propagates further, so the
        // routine counts as finished and a caller awaiting it carries on.
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        log::error("routine ended by an exception");
    }
}

void* Routine::promise_type::operator new(std::size_t size) {
    if (Engine* e = Engine::currentOrNull()) return e->frameBlocks().take(size);
    return BlockCache::fromHeap(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (Engine* e = Engine::currentOrNull())
        e->frameBlocks().give(frame, size);
    else
        ::operator delete(frame);
}

void Routine::await_suspend(std::coroutine_handle<>) {
    // release() passes ownership of the frame to the scheduler; otherwise the awaited Routine's
    // destructor would destroy it too.
    if (RoutineScheduler* s = schedulerOfThisThread()) s->pushChild(release());
}
void NextFrame::await_suspend(std::coroutine_handle<>) const {
    if (RoutineScheduler* s = schedulerOfThisThread())
        s->suspendCurrent(RoutineScheduler::Wait::NextFrame, 0);
}
void WaitForSeconds::await_suspend(std::coroutine_handle<>) const {
    if (RoutineScheduler* s = schedulerOfThisThread())
        s->suspendCurrent(RoutineScheduler::Wait::GameTime, seconds);
}
void RealtimeDelay::await_suspend(std::coroutine_handle<>) const {
    if (RoutineScheduler* s = schedulerOfThisThread())
        s->suspendCurrent(RoutineScheduler::Wait::RealTime, milliseconds / 1000.0);
}

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) {
    // Entries for the routines a scene runs at once (an effect per hit, a wait per gate), made now
    // with their stacks' room. The free list hands them out in index order, as a growing table would.
    constexpr std::uint32_t kEntriesAhead = 64;
    entries_.resize(kEntriesAhead);
    free_.reserve(entries_.capacity());
    for (std::uint32_t i = kEntriesAhead; i-- > 0;) {
        entries_[i].stack.reserve(2);
        free_.push_back(i);
    }
}

RoutineScheduler::~RoutineScheduler() {
    for (std::uint32_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].serial) destroyEntry(i);
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine r, bool realtime) {
    if (!r.valid()) return {};
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(entries_.size());
        entries_.emplace_back();
        entries_.back().stack.reserve(2);
        // Room for every entry to be freed at once, made as the table grows.
        if (free_.capacity() < entries_.capacity()) free_.reserve(entries_.capacity());
    }
    // High-water mark of slots ever used, which keeps the scans off the untouched tail of the
    // table.
    used_ = std::max(used_, index + 1);
    Entry& e = entries_[index];
    e.serial = detail::nextSerial();
    e.owner = &owner;
    // The real-time pass tests this handle to learn whether the owner still exists; the raw
    // pointer is only compared, in stopOwned.
    e.ownerHandle = owner.handle();
    e.realtime = realtime;
    e.stopRequested = false;
    e.running = false;
    e.wait = Wait::None;
    e.stack.clear();
    e.stack.push_back(r.release());
    ++live_;
    // Copied out before run(), which may grow the table and invalidate e, or finish the routine
    // and clear its serial. The caller can therefore receive a handle that is already stale.
    const RoutineHandle h{index, e.serial};
    run(index); // the first step runs at once
    return h;
}

void RoutineScheduler::suspendCurrent(Wait w, double amount) {
    if (current_ < 0) return;
    Entry& e = entries_[static_cast<std::size_t>(current_)];
    e.wait = w;
    e.suspendFrame = engine_.time().frameCount;
    // Deadlines are absolute: waiting 0.5 at time 12.0 stores 12.5.
    if (w == Wait::GameTime) e.deadline = engine_.time().time + amount;
    if (w == Wait::RealTime) e.deadline = engine_.time().realtimeSinceStartup + amount;
}

void RoutineScheduler::pushChild(std::coroutine_handle<> child) {
    if (current_ < 0) {
        child.destroy();
        return;
    }
    Entry& e = entries_[static_cast<std::size_t>(current_)];
    e.stack.push_back(child);
    // Makes run() loop and resume the child at once, in the same frame.
    e.wait = Wait::Child;
}

void RoutineScheduler::run(std::uint32_t index) {
    for (;;) {
        Entry& e = entries_[index];
        std::coroutine_handle<> h = e.stack.back();
        e.wait = Wait::None;
        e.running = true;
        // A routine may start another, which nests run(); restoring the previous index sends the
        // outer routine's next wait to its own entry.
        const std::int64_t saved = current_;
        current_ = index;
        h.resume();
        current_ = saved;
        Entry& after = entries_[index]; // the list may have grown while the routine ran
        // Cleared before the stop check, because destroyEntry only sets the flag again on an entry
        // still marked running.
        after.running = false;
        if (after.stopRequested) {
            destroyEntry(index);
            return;
        }
        if (h.done()) {
            h.destroy();
            after.stack.pop_back();
            if (after.stack.empty()) {
                destroyEntry(index);
                return;
            }
            continue; // the caller of a finished child goes on at once
        }
        if (after.wait == Wait::Child) continue;
        return;
    }
}

void RoutineScheduler::destroyEntry(std::uint32_t index) {
    Entry& e = entries_[index];
    if (!e.serial) return;
    // A coroutine may only be destroyed while suspended, so a routine that stops itself is flagged
    // here and destroyed by run() once control returns.
    if (e.running) {
        e.stopRequested = true;
        return;
    }
    // Move the frames out first: destroying a frame runs destructors that may start routines.
    std::vector<std::coroutine_handle<>> frames;
    frames.swap(e.stack);
    // With the serial cleared first, old handles stop matching and a nested call for this entry
    // returns early.
    e.serial = 0;
    e.owner = nullptr;
    e.ownerHandle = {};
    free_.push_back(index);
    --live_;
    // Innermost frame first, so a child is gone before the caller that awaited it.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        it->destroy();
    frames.clear();
    // A destructor above may have started a routine in this freed slot; its stack then has
    // capacity and must not be swapped away.
    if (entries_[index].stack.capacity() == 0) entries_[index].stack.swap(frames); // keep the capacity
}

void RoutineScheduler::stop(RoutineHandle h) {
    // The last test rejects a default handle, whose zero serial would match a free slot 0.
    if (h.index < entries_.size() && entries_[h.index].serial == h.serial && h.serial) destroyEntry(h.index);
}

bool RoutineScheduler::isRunning(RoutineHandle h) const {
    return h.index < entries_.size() && entries_[h.index].serial == h.serial && h.serial &&
           !entries_[h.index].stopRequested;
}

void RoutineScheduler::stopOwned(const Component& owner, bool includeRealtime) {
    if (live_ == 0) return;
    for (std::uint32_t i = 0; i < used_; ++i) {
        Entry& e = entries_[i];
        if (e.serial && e.owner == &owner && (includeRealtime || !e.realtime)) destroyEntry(i);
    }
}

bool RoutineScheduler::due(const Entry& e, bool realtimePhase) const {
    const Time& t = engine_.time();
    if (e.running || e.stopRequested) return false;
    // Even a zero-second wait begun in frame 10 resumes in frame 11 at the earliest.
    if (e.suspendFrame >= t.frameCount) return false; // never twice in the frame that suspended it
    switch (e.wait) {
    case Wait::NextFrame:
        return !realtimePhase;
    case Wait::GameTime:
        // The tolerance absorbs rounding in summed times: 0.7999999999 meets a deadline of 0.8.
        return !realtimePhase && t.time + 1e-9 >= e.deadline;
    case Wait::RealTime:
        return realtimePhase && t.realtimeSinceStartup + 1e-9 >= e.deadline;
    default:
        return false;
    }
}

void RoutineScheduler::resumeFrameRoutines() {
    if (live_ == 0) return;
    // Fixed before the loop, so slots first used during this pass wait for a later one.
    const std::size_t n = used_;
    for (std::uint32_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.serial || !due(e, false)) continue;
        run(i);
    }
}

void RoutineScheduler::resumeRealtimeRoutines() {
    if (live_ == 0) return;
    const std::size_t n = used_;
    for (std::uint32_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (!e.serial || !due(e, true)) continue;
        // The owner went away while we waited: drop the work without resuming it.
        if (!engine_.resolveComponent(e.ownerHandle)) {
            destroyEntry(i);
            continue;
        }
        run(i);
    }
}

} // namespace platform
