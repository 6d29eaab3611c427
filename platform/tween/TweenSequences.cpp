// Sequences of the tweening layer: building a timeline out of tweens, intervals and callbacks, and
// playing it, forwards and backwards, by moving each item to the sequence's time.
#include "platform/tween/TweenManager.hpp"

#include "platform/core/Log.hpp"
#include "platform/tween/TweenState.hpp"

#include <algorithm>

namespace platform {

using detail::TweenKind;
using detail::TweenLife;

// ---- Building ------------------------------------------------------------------------------------

SequenceHandle TweenManager::sequence() {
    State& s = acquire(true);
    s.kind = TweenKind::Sequence;
    return SequenceHandle(this, s.slotIndex, s.serial);
}

bool TweenManager::acceptsItems(const State& seq) const {
    for (const State* s = &seq;; s = s->parent) {
        if (s->started) {
            log::warning("tween: items cannot be added to a sequence that is already playing");
            return false;
        }
        if (!s->inSequence()) return true;
    }
}

void TweenManager::addItem(State& seq, const TweenHandle& h, float at) {
    State* item = h.manager_ == this ? find(h.slot_, h.serial_) : nullptr;
    if (!item || item == &seq || item->inSequence() || !acceptsItems(seq)) return;
    // A sequence may not contain the sequence that holds it.
    for (const State* p = seq.parent; p; p = p->parent)
        if (p == item) return;
    item->parent = &seq;
    listsStale_ = true; // the item leaves the top-level lists
    item->startTime = at;
    item->started = false;
    item->completed = false;
    item->position = 0;
    item->loop = 0;
    item->waited = 0;
    seq.items.push_back(item);
    seq.lastItemStart = at;
    const float span = item->kind == TweenKind::Call
                           ? item->duration
                           : item->cycleLength() * static_cast<float>(item->cycles());
    seq.sequenceLength = std::max(seq.sequenceLength, at + item->delay + span);
}

void TweenManager::addCallback(State& seq, float at, std::function<void()> fn) {
    if (!acceptsItems(seq)) return;
    // A callback does not move the join point of the tweens around it.
    const float joinAt = seq.lastItemStart;
    TweenHandle call = delayedCall(0, std::move(fn));
    // No handle to it leaves the sequence, so its storage can always be reused.
    find(call.slot_, call.serial_)->recyclable = true;
    addItem(seq, call, at);
    seq.lastItemStart = joinAt;
}

// ---- Playing -------------------------------------------------------------------------------------

void TweenManager::sequenceApply(State& s, int loop, float p) {
    const float length = s.sequenceLength;
    if (loop != s.sequenceLoop) {
        switch (s.loopType) {
        case LoopType::Restart:
            rewind(s);
            s.sequenceTime = -1;
            break;
        case LoopType::Yoyo:
            // The turn is continuous: every item already stands where the reverse pass begins.
            s.sequenceTime = loop % 2 == 1 ? length + 1 : -1;
            break;
        case LoopType::Incremental:
            // Items take their start values afresh, so relative ones carry on from where they ended.
            for (State* item : s.items)
                forget(*item);
            s.sequenceTime = -1;
            break;
        }
        s.sequenceLoop = loop;
    }
    const Ease curve = s.ease == Ease::Unset ? defaultEase_ : s.ease;
    const float t = ease::evaluate(curve, p, s.overshoot, s.period) * length;
    const float from = s.sequenceTime;
    s.sequenceTime = t;
    moveItems(s, from, t);
}

void TweenManager::moveItems(State& s, float from, float to) {
    const bool forward = to >= from;
    const std::size_t n = s.items.size();
    for (std::size_t k = 0; k < n; ++k) {
        State& item = *s.items[forward ? k : n - 1 - k];
        if (item.life != TweenLife::Active) continue;
        itemGoto(item, from, to, forward);
        if (s.life != TweenLife::Active) return;
    }
}

void TweenManager::itemGoto(State& item, float from, float to, bool forward) {
    const float start = item.startTime + item.delay;
    if (item.kind == TweenKind::Call) {
        // Whole frames sum to a time a few ulps short of the mark; within detail::kTweenTimeEpsilon counts as
        // there.
        const float at = start + item.duration;
        const bool crossed =
            forward ? (from < at - detail::kTweenTimeEpsilon && at - detail::kTweenTimeEpsilon <= to)
                    : (to <= at + detail::kTweenTimeEpsilon && at + detail::kTweenTimeEpsilon < from);
        if (!crossed) return;
        detail::invokeStored(item.action);
        if (forward && item.life == TweenLife::Active) callComplete(item);
        return;
    }
    const float length = item.cycleLength();
    const int cycles = item.cycles();
    const float end = start + length * static_cast<float>(cycles);
    const float lo = std::min(from, to), hi = std::max(from, to);
    if (hi < start || lo > end) return;
    const bool atEnd = to >= end - detail::kTweenTimeEpsilon;
    if (!item.started && !begin(item)) return;
    int loop;
    float progress;
    if (length <= detail::kTweenTimeEpsilon) {
        loop = cycles - 1;
        progress = to >= start ? 1.0f : 0.0f;
    } else {
        const float local =
            atEnd ? end - start : std::clamp(to - start, 0.0f, length * static_cast<float>(cycles));
        loop = std::min(static_cast<int>(local / length), cycles - 1);
        progress = (local - static_cast<float>(loop) * length) / length;
    }
    // An item's own cycles close exactly, like a top-level tween's.
    if (loop != item.loop && length > detail::kTweenTimeEpsilon) {
        if (loop > item.loop) {
            if (!applyAt(item, item.loop, 1) || item.life != TweenLife::Active) return;
        } else if (!applyAt(item, item.loop, 0) || item.life != TweenLife::Active) {
            return;
        }
    }
    item.loop = loop;
    item.position = progress * length;
    if (!applyAt(item, loop, progress) || item.life != TweenLife::Active) return;
    callUpdate(item);
    if (item.life != TweenLife::Active) return;
    const bool reachedEnd = forward && from < end - detail::kTweenTimeEpsilon && atEnd;
    item.completed = atEnd;
    if (reachedEnd) callComplete(item);
}

void TweenManager::rewind(State& s) {
    for (std::size_t k = s.items.size(); k-- > 0;) {
        State& item = *s.items[k];
        if (item.life != TweenLife::Active || !item.started) continue;
        item.completed = false;
        if (item.isSequence()) {
            rewind(item);
            item.sequenceTime = -1;
            item.sequenceLoop = 0;
        } else if (item.kind != TweenKind::Call) {
            item.intShown = false;
            applyAt(item, 0, 0);
        }
        item.loop = 0;
        item.position = 0;
    }
}

void TweenManager::forget(State& s) {
    s.started = false;
    s.completed = false;
    s.loop = 0;
    s.position = 0;
    s.intShown = false;
    if (s.isSequence()) {
        s.sequenceTime = -1;
        s.sequenceLoop = 0;
        for (State* item : s.items)
            forget(*item);
    }
}

} // namespace platform
