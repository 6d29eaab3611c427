/*
 * Passes a component's requests on to its owner and engine; transform() and engine() need an
 * owner, while enabling and the routine calls check for one first.
 */
#include "platform/core/Component.hpp"

#include "platform/core/Engine.hpp"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}
Engine& Component::engine() const {
    return owner_->engine();
}

void Component::setEnabled(bool e) {
    // With an owner the engine makes the change; without one only the flag is stored.
    if (owner_)
        owner_->engine().setComponentEnabled(*this, e);
    else
        enabled_ = e;
}

RoutineHandle Component::startRoutine(Routine routine) {
    // A routine cannot start on a hidden object, as with any frame-stepped work.
    if (!owner_ || !owner_->activeInHierarchy()) return {};
    return engine().routines().start(*this, std::move(routine), false);
}

RoutineHandle Component::startAsync(Routine routine) {
    if (!owner_) return {};
    return engine().routines().start(*this, std::move(routine), true);
}

void Component::stopRoutine(RoutineHandle h) {
    if (owner_) engine().routines().stop(h);
}

void Component::stopAllRoutines() {
    if (owner_) engine().routines().stopOwned(*this, false);
}

namespace {
// The function is taken by value so that the coroutine keeps its own copy through the wait.
Routine delayedCall(float ms, std::function<void()> fn) {
    co_await delayMs(ms);
    fn();
}
} // namespace

void Component::afterRealtime(float milliseconds, std::function<void()> fn) {
    startAsync(delayedCall(milliseconds, std::move(fn)));
}

} // namespace platform
