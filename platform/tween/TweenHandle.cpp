/*
 * Turns calls on a handle into reads and writes of the tween's state. The accessors and setters go
 * through state(), which yields null once the tween or its manager is gone, so queries then answer
 * false or 0 and setters just return the handle for chaining. Simple settings are written straight
 * into the state, while ending a tween and adding sequence items go through the manager, which
 * owns the lists and storage.
 */
#include "platform/tween/TweenHandle.hpp"

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/tween/TweenManager.hpp"
#include "platform/tween/TweenState.hpp"

#include <cmath>

namespace platform::detail {

template <class Self>
TweenState* BasicTweenHandle<Self>::state() const {
    // The manager is looked up among the live ones before it is dereferenced, because a handle can
    // outlast it.
    return TweenManager::isLive(manager_) ? manager_->find(slot_, serial_) : nullptr;
}

template <class Self>
bool BasicTweenHandle<Self>::isActive() const {
    return state() != nullptr;
}

template <class Self>
bool BasicTweenHandle<Self>::isPlaying() const {
    const TweenState* s = state();
    return s && !s->completed && !s->paused;
}

template <class Self>
bool BasicTweenHandle<Self>::isComplete() const {
    const TweenState* s = state();
    return s && s->completed;
}

template <class Self>
float BasicTweenHandle<Self>::elapsed() const {
    const TweenState* s = state();
    if (!s) return 0;
    // On the third 2 s cycle at 0.5 s this gives 2 * 2 + 0.5 = 4.5. A finished tween keeps its
    // last loop index with position at the full length, so three such cycles read 6.
    return static_cast<float>(s->loop) * s->cycleLength() + s->position;
}

template <class Self>
float BasicTweenHandle<Self>::duration() const {
    const TweenState* s = state();
    return s ? s->cycleLength() : 0;
}

template <class Self>
int BasicTweenHandle<Self>::completedLoops() const {
    const TweenState* s = state();
    if (!s) return 0;
    // Finishing leaves loop on the last index instead of stepping past it, so the closed cycle is
    // added here: three loops end with loop 2 and report 3.
    return s->completed ? s->loop + 1 : s->loop;
}

template <class Self>
void BasicTweenHandle<Self>::kill(bool complete) const {
    if (TweenState* s = state()) manager_->kill(*s, complete);
}

template <class Self>
void BasicTweenHandle<Self>::complete() const {
    if (TweenState* s = state()) manager_->complete(*s);
}

template <class Self>
void BasicTweenHandle<Self>::pause() const {
    if (TweenState* s = state()) s->paused = true;
}

template <class Self>
void BasicTweenHandle<Self>::play() const {
    if (TweenState* s = state()) s->paused = false;
}

template <class Self>
Self& BasicTweenHandle<Self>::setEase(Ease e, float overshootOrAmplitude, float period) {
    if (TweenState* s = state()) {
        s->ease = e;
        s->overshoot = overshootOrAmplitude;
        s->period = period;
    }
    return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::setLoops(int loops, LoopType type) {
    if (TweenState* s = state()) {
        // Stored as either -1 or at least 1, so -5 becomes -1 and 0 becomes 1. The stepping code
        // relies on this when it tests loops > 0 for a counted tween.
        s->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        s->loopType = type;
    }
    return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::setDelay(float seconds) {
    if (TweenState* s = state()) {
        // Negative, infinite and NaN delays count as no delay.
        s->delay = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    }
    return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::setRelative(bool relative) {
    if (TweenState* s = state()) {
        s->relative = relative;
    }
    return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::setAutoKill(bool autoKill) {
    if (TweenState* s = state()) {
        s->autoKill = autoKill;
    }
    return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::setRecyclable(bool recyclable) {
    if (TweenState* s = state()) {
        s->recyclable = recyclable;
    }
    return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::setUpdate(bool unscaled) {
    if (TweenState* s = state()) {
        s->unscaled = unscaled;
    }
    return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::setTarget(const void* target) {
    if (TweenState* s = state()) {
        s->target = target;
    }
    return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::setLink(const GameObject& owner) {
    if (TweenState* s = state()) {
        s->link = owner.handle();
        // The flag must change together with the handle, since it decides whether the manager
        // resolves link as an object or as a component.
        s->linkIsComponent = false;
    }
    return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::setLink(const Component& owner) {
    if (TweenState* s = state()) {
        s->link = owner.handle();
        s->linkIsComponent = true;
    }
    return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::onUpdate(std::function<void()> fn) {
    if (TweenState* s = state()) {
        s->onUpdate = std::move(fn);
    }
    return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::onComplete(std::function<void()> fn) {
    if (TweenState* s = state()) {
        s->onComplete = std::move(fn);
    }
    return self();
}

// The member bodies live in this source file, so other files link against these two
// instantiations; another handle type would need its own line here.
template class BasicTweenHandle<TweenHandle>;
template class BasicTweenHandle<SequenceHandle>;

} // namespace platform::detail

namespace platform {

SequenceHandle& SequenceHandle::append(const TweenHandle& t) {
    if (detail::TweenState* s = state()) manager_->addItem(*s, t, s->sequenceLength);
    return *this;
}

SequenceHandle& SequenceHandle::join(const TweenHandle& t) {
    // With nothing moved since the last item, a join shares that item's start even if an interval
    // was appended in between.
    if (detail::TweenState* s = state()) manager_->addItem(*s, t, s->lastItemStart);
    return *this;
}

SequenceHandle& SequenceHandle::insert(float at, const TweenHandle& t) {
    // A negative or non-finite time falls back to the start of the sequence.
    if (detail::TweenState* s = state()) manager_->addItem(*s, t, std::isfinite(at) && at > 0 ? at : 0);
    return *this;
}

SequenceHandle& SequenceHandle::appendInterval(float seconds) {
    // An interval is just extra length: with 2 s on the timeline, adding 0.5 makes the next append
    // start at 2.5. Once the sequence has started the call is ignored.
    if (detail::TweenState* s = state())
        if (!s->started && std::isfinite(seconds) && seconds > 0) s->sequenceLength += seconds;
    return *this;
}

SequenceHandle& SequenceHandle::appendCallback(std::function<void()> fn) {
    if (detail::TweenState* s = state()) manager_->addCallback(*s, s->sequenceLength, std::move(fn));
    return *this;
}

SequenceHandle& SequenceHandle::insertCallback(float at, std::function<void()> fn) {
    if (detail::TweenState* s = state())
        manager_->addCallback(*s, std::isfinite(at) && at > 0 ? at : 0, std::move(fn));
    return *this;
}

} // namespace platform
