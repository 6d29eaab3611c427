#include "platform/tween/TweenManager.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Material.hpp"
#include "platform/tween/TweenModule.hpp"
#include "platform/tween/TweenState.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform {

using detail::TweenKind;
using detail::TweenLife;
using detail::TweenState;

namespace {

// Time sums of whole frames drift by a few ulps; a cycle this close to its end counts as ended.
constexpr float kTimeEpsilon = 1e-5f;
// An integer tween reports at most this many steps in one update and then jumps to the value.
constexpr int kMaxIntStepsPerUpdate = 1 << 20;
// Storage reserved in each sequence for its items, so a recycled sequence fills without allocating.
constexpr std::size_t kSequenceItemReserve = 8;

std::atomic<std::uint32_t> g_serial{0};
std::uint32_t nextSerial() {
    std::uint32_t s = ++g_serial;
    if (s == 0) s = ++g_serial;
    return s;
}

// Managers alive on this thread; a handle checks its manager here before touching it.
thread_local std::vector<const TweenManager*> t_live;
// The manager Tweens.hpp last used, with its engine.
thread_local TweenManager* t_currentManager = nullptr;
thread_local Engine* t_currentEngine = nullptr;

float sanitizeDuration(float d) {
    return std::isfinite(d) && d > 0 ? d : 0;
}

// Angles folded into [-180, 180], keeping +180 as it is: the shortest turn by those angles.
float shortestDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a < -180.0f) a += 360.0f;
    return a;
}

// Height of the jump arcs at eased progress u: `jumps` parabolas, each peaking at 1 half-way.
float arcHeight(float u, int jumps) {
    const float x = u * static_cast<float>(jumps);
    const float f = x - std::floor(x);
    return 4.0f * f * (1.0f - f);
}

// The value at curve position k (past 1 in later incremental cycles). Weighting both ends lands
// exactly on the end at k = 1, however far apart the ends are.
template <class T>
T mixK(const T& from, const T& to, float k) {
    return from * (1.0f - k) + to * k;
}

// Calls a stored callback from a moved-out copy, so the callback may replace or clear its own slot.
template <class Fn, class... A>
void invoke(Fn& slot, A... args) {
    if (!slot) return;
    Fn fn = std::move(slot);
    slot = nullptr;
    fn(args...);
    if (!slot) slot = std::move(fn);
}

} // namespace

// ---- Life of the manager -------------------------------------------------------------------------

TweenManager::TweenManager(Engine& engine) : engine_(engine) {
    t_live.push_back(this);
}

TweenManager::~TweenManager() {
    t_live.erase(std::remove(t_live.begin(), t_live.end(), this), t_live.end());
    if (t_currentManager == this) {
        t_currentManager = nullptr;
        t_currentEngine = nullptr;
    }
}

bool TweenManager::isLive(const TweenManager* m) {
    if (!m) return false;
    for (const TweenManager* x : t_live)
        if (x == m) return true;
    return false;
}

TweenManager& TweenManager::current() {
    Engine& e = Engine::current();
    if (t_currentEngine == &e && t_currentManager) return *t_currentManager;
    TweenManager* m = e.subsystem<TweenManager>();
    if (!m) {
        installTweens(e);
        m = e.subsystem<TweenManager>();
    }
    t_currentEngine = &e;
    t_currentManager = m;
    return *m;
}

TweenManager::State* TweenManager::find(std::uint32_t slot, std::uint32_t serial) const {
    if (serial == 0 || slot >= slots_.size()) return nullptr;
    State* s = slots_[slot].get();
    return s && s->serial == serial && s->life == TweenLife::Active ? s : nullptr;
}

TweenHandle TweenManager::handleOf(const State& s) {
    return TweenHandle(this, s.slotIndex, s.serial);
}

std::uint32_t TweenManager::newStorage() {
    std::uint32_t slot;
    if (!emptySlots_.empty()) {
        slot = emptySlots_.back();
        emptySlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot] = std::make_unique<State>();
    return slot;
}

TweenManager::State& TweenManager::acquire(bool sequence) {
    std::vector<std::uint32_t>& pool = sequence ? freeSequences_ : freeTweens_;
    std::uint32_t slot;
    if (!pool.empty()) {
        slot = pool.back();
        pool.pop_back();
    } else {
        slot = newStorage();
    }
    State& s = *slots_[slot];
    s.slotIndex = slot;
    s.serial = nextSerial();
    s.life = TweenLife::Active;
    s.sequenceStorage = sequence;
    if (sequence && s.items.capacity() < kSequenceItemReserve) s.items.reserve(kSequenceItemReserve);
    s.ease = sequence ? Ease::Linear : defaultEase_;
    s.recyclable = defaultRecyclable_;
    s.createdFrame = engine_.time().frameCount;
    queued_.push_back({slot, s.serial});
    return s;
}

void TweenManager::setCapacity(int tweeners, int sequences) {
    int haveTweens = 0, haveSequences = 0;
    for (const auto& p : slots_)
        if (p) ++(p->sequenceStorage ? haveSequences : haveTweens);
    auto make = [this](bool sequence) {
        const std::uint32_t slot = newStorage();
        State& s = *slots_[slot];
        s.slotIndex = slot;
        s.sequenceStorage = sequence;
        if (sequence) s.items.reserve(kSequenceItemReserve);
        (sequence ? freeSequences_ : freeTweens_).push_back(slot);
    };
    for (int i = haveTweens; i < tweeners; ++i)
        make(false);
    for (int i = haveSequences; i < sequences; ++i)
        make(true);
    const std::size_t total = slots_.size();
    freeTweens_.reserve(total);
    freeSequences_.reserve(total);
    emptySlots_.reserve(total);
    active_.reserve(total);
    queued_.reserve(total);
}

int TweenManager::activeCount() const {
    int n = 0;
    for (const auto* list : {&active_, &queued_})
        for (const Listed& e : *list) {
            const State* s = listed(e);
            if (s && s->life == TweenLife::Active && !s->inSequence()) ++n;
        }
    return n;
}

int TweenManager::storageCount() const {
    int n = 0;
    for (const auto& p : slots_)
        if (p) ++n;
    return n;
}

// ---- Starting tweens -----------------------------------------------------------------------------

TweenHandle TweenManager::startTransformTween(Transform& t, int kind, const Vec3& to, float duration) {
    State& s = acquire(false);
    s.kind = static_cast<TweenKind>(kind);
    s.transform = &t;
    s.owner = t.gameObject().handle();
    s.target = &t;
    s.input = Vec4(to, 0);
    s.duration = sanitizeDuration(duration);
    return handleOf(s);
}

TweenHandle TweenManager::move(Transform& t, const Vec3& to, float duration) {
    return startTransformTween(t, static_cast<int>(TweenKind::Move), to, duration);
}

TweenHandle TweenManager::startAxisTween(Transform& t, int kind, int axis, float to, float duration) {
    axis = std::clamp(axis, 0, 2);
    Vec3 v(0);
    v[axis] = to;
    TweenHandle h = startTransformTween(t, kind, v, duration);
    slots_[h.slot_]->axes = static_cast<std::uint8_t>(1u << axis);
    return h;
}

TweenHandle TweenManager::moveAxis(Transform& t, int axis, float to, float duration) {
    return startAxisTween(t, static_cast<int>(TweenKind::Move), axis, to, duration);
}

TweenHandle TweenManager::localMove(Transform& t, const Vec3& to, float duration) {
    return startTransformTween(t, static_cast<int>(TweenKind::LocalMove), to, duration);
}

TweenHandle TweenManager::localMoveAxis(Transform& t, int axis, float to, float duration) {
    return startAxisTween(t, static_cast<int>(TweenKind::LocalMove), axis, to, duration);
}

TweenHandle TweenManager::rotate(Transform& t, const Vec3& eulerTo, float duration, RotateMode mode) {
    TweenHandle h = startTransformTween(t, static_cast<int>(TweenKind::Rotate), eulerTo, duration);
    slots_[h.slot_]->rotateMode = mode;
    return h;
}

TweenHandle TweenManager::localRotate(Transform& t, const Vec3& eulerTo, float duration, RotateMode mode) {
    TweenHandle h = startTransformTween(t, static_cast<int>(TweenKind::LocalRotate), eulerTo, duration);
    slots_[h.slot_]->rotateMode = mode;
    return h;
}

TweenHandle TweenManager::scale(Transform& t, const Vec3& to, float duration) {
    return startTransformTween(t, static_cast<int>(TweenKind::Scale), to, duration);
}

TweenHandle TweenManager::startJumpTween(Transform& t, int kind, const Vec3& end, float jumpPower,
                                         int numJumps, float duration) {
    TweenHandle h = startTransformTween(t, kind, end, duration);
    State& s = *slots_[h.slot_];
    s.jumpPower = std::isfinite(jumpPower) ? jumpPower : 0;
    s.jumps = std::max(1, numJumps);
    return h;
}

TweenHandle TweenManager::jump(Transform& t, const Vec3& end, float jumpPower, int numJumps, float duration) {
    return startJumpTween(t, static_cast<int>(TweenKind::Jump), end, jumpPower, numJumps, duration);
}

TweenHandle TweenManager::localJump(Transform& t, const Vec3& end, float jumpPower, int numJumps,
                                    float duration) {
    return startJumpTween(t, static_cast<int>(TweenKind::LocalJump), end, jumpPower, numJumps, duration);
}

TweenHandle TweenManager::color(Material& m, std::string_view property, const Color& to, float duration) {
    State& s = acquire(false);
    s.kind = TweenKind::Color;
    s.material = &m;
    s.property.assign(property.data(), property.size());
    s.target = &m;
    s.input = to.toVec4();
    s.duration = sanitizeDuration(duration);
    return handleOf(s);
}

TweenHandle TweenManager::valueFloat(float from, float to, float duration,
                                     std::function<void(float)> onStep) {
    State& s = acquire(false);
    s.kind = TweenKind::Float;
    s.from = Vec4(from, 0, 0, 0);
    s.input = Vec4(to, 0, 0, 0);
    s.onFloat = std::move(onStep);
    s.duration = sanitizeDuration(duration);
    return handleOf(s);
}

TweenHandle TweenManager::valueInt(int from, int to, float duration, std::function<void(int)> onStep) {
    State& s = acquire(false);
    s.kind = TweenKind::Int;
    s.from = Vec4(static_cast<float>(from), 0, 0, 0);
    s.input = Vec4(static_cast<float>(to), 0, 0, 0);
    s.onInt = std::move(onStep);
    s.duration = sanitizeDuration(duration);
    return handleOf(s);
}

TweenHandle TweenManager::delayedCall(float delay, std::function<void()> fn) {
    State& s = acquire(false);
    s.kind = TweenKind::Call;
    s.action = std::move(fn);
    s.duration = sanitizeDuration(delay);
    return handleOf(s);
}

SequenceHandle TweenManager::sequence() {
    State& s = acquire(true);
    s.kind = TweenKind::Sequence;
    return SequenceHandle(this, s.slotIndex, s.serial);
}

bool TweenManager::acceptsItems(const State& seq) const {
    for (const State* s = &seq;; s = slots_[s->parent].get()) {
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
    for (std::uint32_t p = seq.parent; p != detail::kNoParent; p = slots_[p]->parent)
        if (p == item->slotIndex) return;
    item->parent = seq.slotIndex;
    listsStale_ = true; // the item leaves the top-level lists
    item->startTime = at;
    item->started = false;
    item->completed = false;
    item->position = 0;
    item->loop = 0;
    item->waited = 0;
    seq.items.push_back(item->slotIndex);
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
    slots_[call.slot_]->recyclable = true;
    addItem(seq, call, at);
    seq.lastItemStart = joinAt;
}

// ---- Control -------------------------------------------------------------------------------------

void TweenManager::markDead(State& s) {
    if (s.life != TweenLife::Active) return;
    s.life = TweenLife::Dead;
    listsStale_ = true;
    for (std::uint32_t i : s.items)
        markDead(*slots_[i]);
}

void TweenManager::kill(State& s, bool complete) {
    if (complete && !s.completed && !s.inSequence()) {
        this->complete(s);
        if (s.life != TweenLife::Active) return; // auto-kill took it, or a callback did
    }
    markDead(s);
}

void TweenManager::complete(State& s) {
    if (s.life != TweenLife::Active || s.completed || s.inSequence()) return;
    if (!s.started && !begin(s)) return;
    finish(s);
}

int TweenManager::killTarget(const void* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    // Sequence items first, so completing a sequence below does not also report its items.
    auto visit = [&](auto&& self, State& s) -> void {
        for (std::uint32_t i : s.items) {
            State& item = *slots_[i];
            if (item.life != TweenLife::Active) continue;
            if (item.target == target) {
                markDead(item);
                ++n;
            } else {
                self(self, item);
            }
        }
    };
    for (auto* list : {&active_, &queued_})
        for (std::size_t i = 0; i < list->size(); ++i) {
            State* s = listed((*list)[i]);
            if (!s || s->life != TweenLife::Active || s->inSequence()) continue;
            if (s->target == target) {
                kill(*s, complete);
                ++n;
            } else if (s->isSequence()) {
                visit(visit, *s);
            }
        }
    return n;
}

int TweenManager::killAll(bool complete) {
    int n = 0;
    for (auto* list : {&active_, &queued_})
        for (std::size_t i = 0; i < list->size(); ++i) {
            State* s = listed((*list)[i]);
            if (!s || s->life != TweenLife::Active || s->inSequence()) continue;
            kill(*s, complete);
            ++n;
        }
    return n;
}

bool TweenManager::ownerAlive(const State& s) const {
    if (!s.owner.empty() && !engine_.resolve(s.owner)) return false;
    if (!s.link.empty()) {
        if (s.linkIsComponent ? !engine_.resolveComponent(s.link) : !engine_.resolve(s.link)) return false;
    }
    return true;
}

bool TweenManager::survivesSceneLoad(const State& s) const {
    const GameObject* o = nullptr;
    if (!s.link.empty()) {
        if (s.linkIsComponent) {
            if (const Component* c = engine_.resolveComponent(s.link)) o = &c->gameObject();
        } else {
            o = engine_.resolve(s.link);
        }
    } else if (!s.owner.empty()) {
        o = engine_.resolve(s.owner);
    }
    return o && o->region() == Region::Persistent;
}

void TweenManager::sceneUnloading(Engine&) {
    for (auto* list : {&active_, &queued_})
        for (const Listed& e : *list) {
            State* s = listed(e);
            if (s && s->life == TweenLife::Active && !s->inSequence() && !survivesSceneLoad(*s)) markDead(*s);
        }
}

// ---- Storage -------------------------------------------------------------------------------------

void TweenManager::recycle(State& s) {
    for (std::uint32_t i : s.items)
        if (slots_[i]) recycle(*slots_[i]);
    const std::uint32_t slot = s.slotIndex;
    const bool sequenceStorage = s.sequenceStorage;
    if (!s.recyclable) {
        slots_[slot].reset();
        emptySlots_.push_back(slot);
        return;
    }
    // Keep the grown buffers of the name and the item list; everything else starts afresh.
    std::string property = std::move(s.property);
    std::vector<std::uint32_t> items = std::move(s.items);
    property.clear();
    items.clear();
    s = State{};
    s.property = std::move(property);
    s.items = std::move(items);
    s.slotIndex = slot;
    s.sequenceStorage = sequenceStorage;
    (sequenceStorage ? freeSequences_ : freeTweens_).push_back(slot);
}

TweenManager::State* TweenManager::listed(const Listed& e) const {
    State* s = e.slot < slots_.size() ? slots_[e.slot].get() : nullptr;
    return s && s->serial == e.serial ? s : nullptr;
}

void TweenManager::compact() {
    if (!listsStale_) return;
    listsStale_ = false;
    // Entries whose storage was freed (or already serves another tween) drop out; items taken into
    // a sequence leave the lists without being freed; dead top-level tweens are freed with their
    // items.
    for (auto* list : {&active_, &queued_}) {
        std::size_t w = 0;
        for (const Listed& e : *list) {
            State* s = listed(e);
            if (!s || s->inSequence()) continue;
            if (s->life == TweenLife::Dead) {
                recycle(*s);
                continue;
            }
            (*list)[w++] = e;
        }
        list->resize(w);
    }
}

// ---- Time ----------------------------------------------------------------------------------------

void TweenManager::advance(Engine& engine, float dt, float unscaledDt) {
    compact();
    active_.insert(active_.end(), queued_.begin(), queued_.end());
    queued_.clear();
    const std::uint64_t frame = engine.time().frameCount;
    const std::size_t n = active_.size(); // tweens started from callbacks wait in the queue
    for (std::size_t i = 0; i < n; ++i) {
        State* s = listed(active_[i]);
        if (!s || s->inSequence()) continue;
        if (s->life == TweenLife::Active && !s->paused && !s->completed && s->createdFrame != frame)
            step(*s, s->unscaled ? unscaledDt : dt);
        // Between two steps nothing refers to a tween any more, so one that ended can give its
        // storage back at once, ready for the tweens that the following callbacks start.
        if (s->life == TweenLife::Dead) recycle(*s);
    }
    compact();
}

bool TweenManager::begin(State& s) {
    if (!ownerAlive(s)) {
        markDead(s);
        return false;
    }
    s.started = true;
    const bool rel = s.relative;
    switch (s.kind) {
    case TweenKind::Move:
    case TweenKind::LocalMove:
    case TweenKind::Jump:
    case TweenKind::LocalJump: {
        const bool world = s.kind == TweenKind::Move || s.kind == TweenKind::Jump;
        const Vec3 p = world ? s.transform->position() : s.transform->localPosition();
        Vec3 end = Vec3(s.input);
        for (int a = 0; a < 3; ++a)
            if (!(s.axes & (1u << a)))
                end[a] = p[a];
            else if (rel)
                end[a] += p[a];
        s.from = Vec4(p, 0);
        s.to = Vec4(end, 0);
        break;
    }
    case TweenKind::Scale: {
        const Vec3 p = s.transform->localScale();
        const Vec3 end = rel ? p + Vec3(s.input) : Vec3(s.input);
        s.from = Vec4(p, 0);
        s.to = Vec4(end, 0);
        break;
    }
    case TweenKind::Rotate:
    case TweenKind::LocalRotate: {
        const Quat q = s.kind == TweenKind::Rotate ? s.transform->rotation() : s.transform->localRotation();
        s.rotationFrom = q;
        const Vec3 angles = Vec3(s.input);
        switch (s.rotateMode) {
        case RotateMode::Fast:
            if (rel) {
                s.eulerPath = true;
                s.from = Vec4(math::toEuler(q), 0);
                s.delta =
                    Vec4(shortestDegrees(angles.x), shortestDegrees(angles.y), shortestDegrees(angles.z), 0);
            } else {
                s.eulerPath = false;
                Quat d = math::fromEuler(angles) * glm::inverse(q);
                if (d.w < 0) d = -d;
                const float w = std::clamp(d.w, -1.0f, 1.0f);
                s.turnAngle = 2.0f * std::acos(w);
                const Vec3 axis(d.x, d.y, d.z);
                const float len = glm::length(axis);
                s.turnAxis = len > 1e-6f ? axis / len : Vec3(0, 1, 0);
                if (len <= 1e-6f) s.turnAngle = 0;
            }
            break;
        case RotateMode::FastBeyond360: {
            s.eulerPath = true;
            const Vec3 start = math::toEuler(q);
            s.from = Vec4(start, 0);
            s.delta = Vec4(rel ? angles : angles - start, 0);
            break;
        }
        case RotateMode::LocalAxisAdd:
        case RotateMode::WorldAxisAdd:
            s.delta = Vec4(angles, 0);
            break;
        }
        break;
    }
    case TweenKind::Color: {
        const Vec4 c = s.material->color(s.property).toVec4();
        s.from = c;
        s.to = rel ? c + s.input : s.input;
        break;
    }
    case TweenKind::Float:
        s.to = rel ? s.from + s.input : s.input;
        break;
    case TweenKind::Int: {
        s.to = rel ? s.from + s.input : s.input;
        s.lastInt = static_cast<int>(s.from.x);
        s.intShown = true;
        s.intLoop = 0;
        invoke(s.onInt, s.lastInt);
        if (s.life != TweenLife::Active) return false;
        break;
    }
    case TweenKind::Call:
    case TweenKind::Sequence:
        break;
    }
    return true;
}

void TweenManager::step(State& s, float dt) {
    if (!s.started) {
        s.waited += dt;
        if (s.waited < s.delay - kTimeEpsilon) return;
        dt = std::max(0.0f, s.waited - s.delay);
        if (!begin(s)) return;
    }
    const float length = s.cycleLength();
    if (length <= kTimeEpsilon) {
        if (s.loops > 0) {
            finish(s);
        } else if (applyAt(s, s.loop, 1)) {
            callUpdate(s);
        }
        return;
    }
    s.position += dt;
    while (s.position >= length - kTimeEpsilon) {
        if (s.loops > 0 && s.loop >= s.loops - 1) {
            finish(s);
            return;
        }
        // Close this cycle exactly, so every end value (and every integer) is reached before the next.
        if (!applyAt(s, s.loop, 1) || s.life != TweenLife::Active) return;
        s.position = std::max(0.0f, s.position - length);
        ++s.loop;
    }
    if (!applyAt(s, s.loop, s.position / length) || s.life != TweenLife::Active) return;
    callUpdate(s);
}

void TweenManager::finish(State& s) {
    if (s.loops > 0) s.loop = s.loops - 1;
    s.position = s.cycleLength();
    if (!applyAt(s, s.loop, 1) || s.life != TweenLife::Active) return;
    s.completed = true;
    callUpdate(s);
    if (s.life != TweenLife::Active) return;
    if (s.kind == TweenKind::Call) {
        invoke(s.action);
        if (s.life != TweenLife::Active) return;
    }
    callComplete(s);
    if (s.life == TweenLife::Active && s.autoKill) markDead(s);
}

void TweenManager::callUpdate(State& s) {
    invoke(s.onUpdate);
}
void TweenManager::callComplete(State& s) {
    invoke(s.onComplete);
}

bool TweenManager::applyAt(State& s, int loop, float progress) {
    if (!ownerAlive(s)) {
        markDead(s);
        return false;
    }
    float p = std::clamp(progress, 0.0f, 1.0f);
    if (s.loopType == LoopType::Yoyo && loop % 2 == 1) p = 1 - p;
    const Ease curve = s.ease == Ease::Unset ? defaultEase_ : s.ease;
    if (s.kind == TweenKind::Sequence) {
        sequenceApply(s, loop, p);
        return s.life == TweenLife::Active;
    }
    const float e = ease::evaluate(curve, p, s.overshoot, s.period);
    const float k = (s.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f) + e;
    switch (s.kind) {
    case TweenKind::Move:
    case TweenKind::LocalMove:
    case TweenKind::Jump:
    case TweenKind::LocalJump: {
        const bool world = s.kind == TweenKind::Move || s.kind == TweenKind::Jump;
        Vec3 v = mixK(Vec3(s.from), Vec3(s.to), k);
        if (s.kind == TweenKind::Jump || s.kind == TweenKind::LocalJump)
            v.y += s.jumpPower * arcHeight(e, s.jumps);
        if (s.axes != 7) {
            Vec3 cur = world ? s.transform->position() : s.transform->localPosition();
            for (int a = 0; a < 3; ++a)
                if (s.axes & (1u << a)) cur[a] = v[a];
            v = cur;
        }
        if (world)
            s.transform->setPosition(v);
        else
            s.transform->setLocalPosition(v);
        break;
    }
    case TweenKind::Scale:
        s.transform->setLocalScale(mixK(Vec3(s.from), Vec3(s.to), k));
        break;
    case TweenKind::Rotate:
    case TweenKind::LocalRotate: {
        Quat q;
        switch (s.rotateMode) {
        case RotateMode::LocalAxisAdd:
            q = s.rotationFrom * math::fromEuler(Vec3(s.delta) * k);
            break;
        case RotateMode::WorldAxisAdd:
            q = math::fromEuler(Vec3(s.delta) * k) * s.rotationFrom;
            break;
        default:
            q = s.eulerPath ? math::fromEuler(Vec3(s.from) + Vec3(s.delta) * k)
                            : glm::angleAxis(s.turnAngle * k, s.turnAxis) * s.rotationFrom;
            break;
        }
        q = glm::normalize(q);
        if (s.kind == TweenKind::Rotate)
            s.transform->setRotation(q);
        else
            s.transform->setLocalRotation(q);
        break;
    }
    case TweenKind::Color: {
        const Vec4 c = mixK(s.from, s.to, k);
        s.material->setColor(s.property, Color(c.x, c.y, c.z, c.w));
        break;
    }
    case TweenKind::Float:
        invoke(s.onFloat, mixK(s.from.x, s.to.x, k));
        break;
    case TweenKind::Int: {
        const int v = static_cast<int>(std::lround(mixK(s.from.x, s.to.x, k)));
        if (!s.intShown) {
            s.intShown = true;
            s.intLoop = loop;
            s.lastInt = v;
            invoke(s.onInt, v);
            break;
        }
        // A restarting cycle starts over at its first integer instead of counting back down to it.
        if (s.loopType == LoopType::Restart && loop != s.intLoop) {
            s.intLoop = loop;
            s.lastInt = static_cast<int>(std::lround(s.from.x));
            invoke(s.onInt, s.lastInt);
            if (s.life != TweenLife::Active) break;
        }
        s.intLoop = loop;
        int steps = 0;
        while (s.lastInt != v && s.life == TweenLife::Active) {
            if (++steps > kMaxIntStepsPerUpdate)
                s.lastInt = v;
            else
                s.lastInt += v > s.lastInt ? 1 : -1;
            invoke(s.onInt, s.lastInt);
        }
        break;
    }
    case TweenKind::Call:
    case TweenKind::Sequence:
        break;
    }
    return s.life == TweenLife::Active;
}

// ---- Sequences -----------------------------------------------------------------------------------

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
            for (std::uint32_t i : s.items)
                forget(*slots_[i]);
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
        State& item = *slots_[s.items[forward ? k : n - 1 - k]];
        if (item.life != TweenLife::Active) continue;
        itemGoto(item, from, to, forward);
        if (s.life != TweenLife::Active) return;
    }
}

void TweenManager::itemGoto(State& item, float from, float to, bool forward) {
    const float start = item.startTime + item.delay;
    if (item.kind == TweenKind::Call) {
        // Whole frames sum to a time a few ulps short of the mark; within kTimeEpsilon counts as there.
        const float at = start + item.duration;
        const bool crossed = forward ? (from < at - kTimeEpsilon && at - kTimeEpsilon <= to)
                                     : (to <= at + kTimeEpsilon && at + kTimeEpsilon < from);
        if (!crossed) return;
        invoke(item.action);
        if (forward && item.life == TweenLife::Active) callComplete(item);
        return;
    }
    const float length = item.cycleLength();
    const int cycles = item.cycles();
    const float end = start + length * static_cast<float>(cycles);
    const float lo = std::min(from, to), hi = std::max(from, to);
    if (hi < start || lo > end) return;
    const bool atEnd = to >= end - kTimeEpsilon;
    if (!item.started && !begin(item)) return;
    int loop;
    float progress;
    if (length <= kTimeEpsilon) {
        loop = cycles - 1;
        progress = to >= start ? 1.0f : 0.0f;
    } else {
        const float local =
            atEnd ? end - start : std::clamp(to - start, 0.0f, length * static_cast<float>(cycles));
        loop = std::min(static_cast<int>(local / length), cycles - 1);
        progress = (local - static_cast<float>(loop) * length) / length;
    }
    // An item's own cycles close exactly, like a top-level tween's.
    if (loop != item.loop && length > kTimeEpsilon) {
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
    const bool reachedEnd = forward && from < end - kTimeEpsilon && atEnd;
    item.completed = atEnd;
    if (reachedEnd) callComplete(item);
}

void TweenManager::rewind(State& s) {
    for (std::size_t k = s.items.size(); k-- > 0;) {
        State& item = *slots_[s.items[k]];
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
        for (std::uint32_t i : s.items)
            forget(*slots_[i]);
    }
}

} // namespace platform
