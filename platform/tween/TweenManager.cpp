/*
 * Starts, advances and frees tweens. A start method takes a state from a pool or makes one,
 * records the request and returns a handle; the state waits in queued_ until advance moves it to
 * active_. There step spends the delay, begin samples the start values, applyAt writes the value
 * for a loop and progress, and finish lands on the end and runs the closing callbacks. Ending a
 * tween just marks it Dead, because a callback may kill the very tween being stepped; advance and
 * compact give the storage back later.
 */
#include "platform/tween/TweenManager.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/render/Material.hpp"
#include "platform/tween/TweenModule.hpp"
#include "platform/tween/TweenState.hpp"

#include <algorithm>
#include <cmath>
#include <new>

namespace platform {

using detail::TweenKind;
using detail::TweenLife;
using detail::TweenState;

namespace {

// Slack for comparing summed frame times, so a cycle whose deltas add up to a hair under its
// length still counts as ended.
constexpr float kTimeEpsilon = detail::kTweenTimeEpsilon;
// An integer tween reports at most this many steps in one update and then jumps to the value.
constexpr int kMaxIntStepsPerUpdate = 1 << 20;
// Storage reserved in each sequence for its items, so a recycled sequence fills without allocating.
constexpr std::size_t kSequenceItemReserve = 8;

// Managers alive on this thread; a handle checks its manager here before touching it.
thread_local std::vector<const TweenManager*> t_live;
// The manager Tweens.hpp last used, with its engine.
thread_local TweenManager* t_currentManager = nullptr;
// Compared with the current engine before the cached manager is used, so switching engines on this
// thread forces a new lookup.
thread_local Engine* t_currentEngine = nullptr;

// Negative, infinite and NaN lengths become 0, which step treats as a cycle that is already at its
// end.
float sanitizeDuration(float d) {
    return std::isfinite(d) && d > 0 ? d : 0;
}

// Angles folded into [-180, 180], keeping +180 as it is: the shortest turn by those angles.
float shortestDegrees(float a) {
    // fmod leaves a value strictly between -360 and 360 with the sign of its input, so one
    // correction is enough: 270 becomes -90, and -540 becomes -180.
    a = std::fmod(a, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a < -180.0f) a += 360.0f;
    return a;
}

// Height of the jump arcs at eased progress u: `jumps` parabolas, each peaking at 1 half-way.
float arcHeight(float u, int jumps) {
    // With two jumps, u = 0.25 gives x = 0.5 and height 1, and u = 1 gives a fraction of 0 and
    // height 0. Taking the fraction with floor keeps the height from going negative when an ease
    // overshoots past 1.
    const float x = u * static_cast<float>(jumps);
    const float f = x - std::floor(x);
    return 4.0f * f * (1.0f - f);
}

// The value at curve position k (past 1 in later incremental cycles). Weighting both ends lands
// exactly on the end at k = 1, however far apart the ends are.
template <class T>
T mixK(const T& from, const T& to, float k) {
    // From 10 to 12 at k = 1.5 this is -5 + 18 = 13, so the line simply continues beyond its end.
    return from * (1.0f - k) + to * k;
}

using detail::invokeStored;

} // namespace

// ---- Life of the manager -------------------------------------------------------------------------

TweenManager::TweenManager(Engine& engine) : engine_(engine) {
    // Registration is per thread: a handle used on another thread finds no live manager there and
    // reads inactive.
    t_live.push_back(this);
}

TweenManager::~TweenManager() {
    t_live.erase(std::remove(t_live.begin(), t_live.end(), this), t_live.end());
    // The cached pair would otherwise point at a destroyed manager the next time current() runs.
    if (t_currentManager == this) {
        t_currentManager = nullptr;
        t_currentEngine = nullptr;
    }
}

// Compares addresses without dereferencing m, so a pointer to a destroyed manager can be passed
// in.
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
    // The first tween call on an engine without the subsystem installs it, so callers need no
    // setup of their own.
    if (!m) {
        installTweens(e);
        m = e.subsystem<TweenManager>();
    }
    t_currentEngine = &e;
    t_currentManager = m;
    return *m;
}

TweenManager::State* TweenManager::find(std::uint32_t slot, std::uint32_t serial) const {
    State* s = handles_.get({slot, serial});
    // Dead states stay in the handle table until they are recycled, so they are filtered out here.
    // Handles therefore go inactive at the moment of the kill, while listed() can still reach the
    // state to free it.
    return s && s->life == TweenLife::Active ? s : nullptr;
}

TweenHandle TweenManager::handleOf(const State& s) {
    return TweenHandle(this, s.slotIndex, s.serial);
}

TweenManager::State& TweenManager::newStorage() {
    // States are allocated one by one, so their addresses hold while storage_ grows; the lists of
    // items and the free pools keep raw pointers to them. storageIndex mirrors the position in
    // storage_ and has to be kept in step when entries move.
    storage_.push_back(std::make_unique<State>());
    State& s = *storage_.back();
    s.storageIndex = static_cast<std::uint32_t>(storage_.size() - 1);
    return s;
}

// Pooled states were reset when recycled, so just the fields that differ from a fresh State are
// set here. The handle is registered anew on each use, which gives this tween its own slot and
// serial.
TweenManager::State& TweenManager::acquire(bool sequence) {
    std::vector<State*>& pool = sequence ? freeSequences_ : freeTweens_;
    State* storage;
    if (!pool.empty()) {
        storage = pool.back();
        pool.pop_back();
    } else {
        storage = &newStorage();
    }
    State& s = *storage;
    const Handle h = handles_.add(&s);
    s.slotIndex = h.slot;
    s.serial = h.serial;
    s.life = TweenLife::Active;
    s.sequenceStorage = sequence;
    if (sequence && s.items.capacity() < kSequenceItemReserve) s.items.reserve(kSequenceItemReserve);
    // The default is copied now, so changing it later leaves running tweens alone. A sequence
    // starts Linear instead of taking the default curve.
    s.ease = sequence ? Ease::Linear : defaultEase_;
    s.recyclable = defaultRecyclable_;
    // advance skips a tween in the frame it was created, leaving the caller time to chain settings
    // before the first step.
    s.createdFrame = engine_.time().frameCount;
    // New tweens go to the queue and not to active_, which advance may be walking when a callback
    // starts one.
    queued_.push_back({s.slotIndex, s.serial});
    return s;
}

// Tops storage up to the requested counts and does not shrink it. States in use count as well as
// pooled ones: with 30 plain tweens existing, a request for 50 makes 20 more.
void TweenManager::setCapacity(int tweeners, int sequences) {
    int haveTweens = 0, haveSequences = 0;
    for (const auto& p : storage_)
        ++(p->sequenceStorage ? haveSequences : haveTweens);
    auto make = [this](bool sequence) {
        State& s = newStorage();
        s.sequenceStorage = sequence;
        if (sequence) s.items.reserve(kSequenceItemReserve);
        (sequence ? freeSequences_ : freeTweens_).push_back(&s);
    };
    for (int i = haveTweens; i < tweeners; ++i)
        make(false);
    for (int i = haveSequences; i < sequences; ++i)
        make(true);
    // active_ and queued_ mix tweens and sequences, so the reservations use the combined count.
    const std::size_t total = storage_.size();
    handles_.reserve(total);
    freeTweens_.reserve(total);
    freeSequences_.reserve(total);
    active_.reserve(total);
    queued_.reserve(total);
}

int TweenManager::activeCount() const {
    int n = 0;
    for (const auto* list : {&active_, &queued_})
        for (const Listed& e : *list) {
            // A tween taken into a sequence can still have a list entry until compact runs, hence
            // the inSequence test. Paused tweens and completed ones that were kept do count.
            const State* s = listed(e);
            if (s && s->life == TweenLife::Active && !s->inSequence()) ++n;
        }
    return n;
}

int TweenManager::storageCount() const {
    return static_cast<int>(storage_.size());
}

// ---- Starting tweens -----------------------------------------------------------------------------

TweenHandle TweenManager::startTransformTween(Transform& t, int kind, const Vec3& to, float duration) {
    State& s = acquire(false);
    s.kind = static_cast<TweenKind>(kind);
    s.transform = &t;
    // The raw transform pointer below is used only after this handle has been resolved again,
    // which is how a removed object is noticed.
    s.owner = t.gameObject().handle();
    s.target = &t;
    // For kill-by-target this is compared as an address and not dereferenced.
    s.input = Vec4(to, 0);
    // The requested value stays raw in input; from and to are worked out in begin, once the delay
    // has passed, so the tween starts from wherever the transform is by then.
    s.duration = sanitizeDuration(duration);
    return handleOf(s);
}

TweenHandle TweenManager::move(Transform& t, const Vec3& to, float duration) {
    return startTransformTween(t, static_cast<int>(TweenKind::Move), to, duration);
}

TweenHandle TweenManager::startAxisTween(Transform& t, int kind, int axis, float to, float duration) {
    // Out-of-range axes are pulled to the nearest one, so 5 means z.
    axis = std::clamp(axis, 0, 2);
    Vec3 v(0);
    v[axis] = to;
    TweenHandle h = startTransformTween(t, kind, v, duration);
    // One bit per axis: y gives 1 << 1 = 2, and all three together make 7. The lookup cannot come
    // back null, as the state was made active just above.
    find(h.slot_, h.serial_)->axes = static_cast<std::uint8_t>(1u << axis);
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
    // Set after the start but before the first update, which is when begin reads the mode to
    // choose how the angles are prepared.
    find(h.slot_, h.serial_)->rotateMode = mode;
    return h;
}

TweenHandle TweenManager::localRotate(Transform& t, const Vec3& eulerTo, float duration, RotateMode mode) {
    TweenHandle h = startTransformTween(t, static_cast<int>(TweenKind::LocalRotate), eulerTo, duration);
    find(h.slot_, h.serial_)->rotateMode = mode;
    return h;
}

TweenHandle TweenManager::scale(Transform& t, const Vec3& to, float duration) {
    return startTransformTween(t, static_cast<int>(TweenKind::Scale), to, duration);
}

TweenHandle TweenManager::startJumpTween(Transform& t, int kind, const Vec3& end, float jumpPower,
                                         int numJumps, float duration) {
    TweenHandle h = startTransformTween(t, kind, end, duration);
    State& s = *find(h.slot_, h.serial_);
    // A non-finite power becomes 0, a flat path, and fewer than one jump becomes one.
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
    // The name is copied into the state's own string, so the caller's view need not outlive this
    // call; a recycled state reuses its old buffer.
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
    // Value tweens are given their start here instead of sampling it in begin, and they have no
    // owner, so unless linked they are not tied to an object.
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
    // The wait is stored as the duration and not as a start delay. Cycles of this kind apply
    // nothing, and the action runs in finish, so a 2 s call with three loops fires once, after 6
    // s.
    s.duration = sanitizeDuration(delay);
    return handleOf(s);
}

// ---- Control -------------------------------------------------------------------------------------

void TweenManager::markDead(State& s) {
    // Repeated kills stop here. Only flags change, so code further up the stack can go on reading
    // the state until advance or compact recycles it.
    if (s.life != TweenLife::Active) return;
    s.life = TweenLife::Dead;
    listsStale_ = true;
    // Items share their sequence's fate, including those of nested sequences.
    for (State* item : s.items)
        markDead(*item);
}

void TweenManager::kill(State& s, bool complete) {
    // Completed tweens and sequence items skip the completion and are just discarded, so callbacks
    // do not run a second time. A tween kept with auto-kill off is still active after completing
    // and is marked dead below.
    if (complete && !s.completed && !s.inSequence()) {
        this->complete(s);
        if (s.life != TweenLife::Active) return; // auto-kill took it, or a callback did
    }
    markDead(s);
}

void TweenManager::complete(State& s) {
    if (s.life != TweenLife::Active || s.completed || s.inSequence()) return;
    // A tween still in its delay samples its start values first, since the end value may depend on
    // them. begin fails when the owner is gone or a callback killed the tween.
    if (!s.started && !begin(s)) return;
    finish(s);
}

int TweenManager::killTarget(const void* target, bool complete) {
    // Value tweens and sequences have no target until one is set, so a null target must not be
    // allowed to match them.
    if (!target) return 0;
    int n = 0;
    // Sequence items first, so completing a sequence below does not also report its items.
    auto visit = [&](auto&& self, State& s) -> void {
        for (State* each : s.items) {
            State& item = *each;
            if (item.life != TweenLife::Active) continue;
            // A matching item is dropped without completing, and its own items die with it but are
            // not counted separately.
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
    // Counts top-level tweens; the items of a sequence end with it and add nothing to the result.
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

// Both ties must hold when both are set: the transform's object and the linked object or
// component. An empty handle imposes no condition.
bool TweenManager::ownerAlive(const State& s) const {
    if (!s.owner.empty() && !engine_.resolve(s.owner)) return false;
    if (!s.link.empty()) {
        if (s.linkIsComponent ? !engine_.resolveComponent(s.link) : !engine_.resolve(s.link)) return false;
    }
    return true;
}

bool TweenManager::survivesSceneLoad(const State& s) const {
    const GameObject* o = nullptr;
    // A link takes precedence over the transform's own object. With neither set, or with a handle
    // that no longer resolves, o stays null and the tween ends with the scene.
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
            // Items are skipped because their sequence decides for them. The states are only
            // marked here; the next advance frees them.
            if (s && s->life == TweenLife::Active && !s->inSequence() && !survivesSceneLoad(*s)) markDead(*s);
        }
}

// ---- Storage -------------------------------------------------------------------------------------

void TweenManager::recycle(State& s) {
    // Items go first, while the list naming them still exists.
    for (State* item : s.items)
        recycle(*item);
    // From here on no handle or list entry with this serial resolves, so leftover entries can be
    // recognised and dropped.
    handles_.remove({s.slotIndex, s.serial});
    // Read after the items are recycled, because freeing one of them can move this state to
    // another index.
    const std::uint32_t index = s.storageIndex;
    const bool sequenceStorage = s.sequenceStorage;
    if (!s.recyclable) {
        // Frees by moving the last entry into the gap: with five entries, freeing index 1 moves
        // index 4 there and renumbers it. The state is destroyed in the process, so s must not be
        // touched afterwards.
        if (index + 1 != storage_.size()) {
            storage_[index] = std::move(storage_.back());
            storage_[index]->storageIndex = index;
        }
        storage_.pop_back();
        return;
    }
    // Keep the grown buffers of the name and the item list; everything else starts afresh.
    std::string property = std::move(s.property);
    std::vector<State*> items = std::move(s.items);
    property.clear();
    items.clear();
    // Rebuilt in place: assigning a fresh State would build and tear down a second one.
    s.~State();
    // The address stays the same, so the owning pointer in storage_ remains valid. The index and
    // the pool kind are reset by this and must be restored below.
    new (&s) State();
    s.property = std::move(property);
    s.items = std::move(items);
    s.storageIndex = index;
    s.sequenceStorage = sequenceStorage;
    (sequenceStorage ? freeSequences_ : freeTweens_).push_back(&s);
}

TweenManager::State* TweenManager::listed(const Listed& e) const {
    // Returns dead states too, unlike find, and null once the entry's serial has been recycled.
    return handles_.get({e.slot, e.serial});
}

void TweenManager::compact() {
    if (!listsStale_) return;
    listsStale_ = false;
    // Entries whose storage was freed (or already serves another tween) drop out; items taken into
    // a sequence leave the lists without being freed; dead top-level tweens are freed with their
    // items.
    for (auto* list : {&active_, &queued_}) {
        // Kept entries slide down to w, preserving their order: with A, a dead B and C, C moves to
        // the second place and the list shrinks to two.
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
    // Clears out what was killed since the last update before the queue is merged in, so the pass
    // below starts with clean lists.
    compact();
    active_.insert(active_.end(), queued_.begin(), queued_.end());
    queued_.clear();
    const std::uint64_t frame = engine.time().frameCount;
    const std::size_t n = active_.size(); // tweens started from callbacks wait in the queue
    for (std::size_t i = 0; i < n; ++i) {
        State* s = listed(active_[i]);
        if (!s || s->inSequence()) continue;
        // A tween made in frame 10 takes its first step in frame 11. Paused tweens also stop
        // counting down their delay, as that happens inside step.
        if (s->life == TweenLife::Active && !s->paused && !s->completed && s->createdFrame != frame)
            step(*s, s->unscaled ? unscaledDt : dt);
        // Between two steps nothing refers to a tween any more, so one that ended can give its
        // storage back at once, ready for the tweens that the following callbacks start.
        if (s->life == TweenLife::Dead) recycle(*s);
    }
    // Tweens recycled during the pass left entries that no longer resolve, and a callback may have
    // killed tweens at places already passed; both are removed here.
    compact();
}

// Captures the start state once, when the delay is over, and derives the end from it. Returns
// false if the tween may not go on.
bool TweenManager::begin(State& s) {
    if (!ownerAlive(s)) {
        markDead(s);
        return false;
    }
    // Set before the callback further down can run, so an onInt that calls complete() does not
    // begin the tween again.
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
        // Axes outside the mask get their current value as the end, and relative input is added on
        // the others: y by 3 from (1, 2, 0) ends at (1, 5, 0).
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
                // A relative Fast turn runs along Euler angles, each folded to its short way, so
                // adding 270 about y turns by -90.
                s.eulerPath = true;
                s.from = Vec4(math::toEuler(q), 0);
                s.delta =
                    Vec4(shortestDegrees(angles.x), shortestDegrees(angles.y), shortestDegrees(angles.z), 0);
            } else {
                s.eulerPath = false;
                // The turn that takes q to the target orientation. A quaternion and its negative
                // describe the same orientation, and picking the one with w >= 0 limits the angle
                // to 180 degrees.
                Quat d = math::fromEuler(angles) * glm::inverse(q);
                if (d.w < 0) d = -d;
                // Rounding can push w just past 1, where acos would return NaN.
                const float w = std::clamp(d.w, -1.0f, 1.0f);
                s.turnAngle = 2.0f * std::acos(w);
                const Vec3 axis(d.x, d.y, d.z);
                const float len = glm::length(axis);
                // With hardly any turn the axis has no usable direction, so a fixed one is set and
                // the angle becomes 0.
                s.turnAxis = len > 1e-6f ? axis / len : Vec3(0, 1, 0);
                if (len <= 1e-6f) s.turnAngle = 0;
            }
            break;
        case RotateMode::FastBeyond360: {
            s.eulerPath = true;
            const Vec3 start = math::toEuler(q);
            s.from = Vec4(start, 0);
            // The difference is not folded, so full turns survive: from 0 to 720 about y gives a
            // delta of 720.
            s.delta = Vec4(rel ? angles : angles - start, 0);
            break;
        }
        case RotateMode::LocalAxisAdd:
        case RotateMode::WorldAxisAdd:
            // These modes add to the start rotation whatever the relative setting says, so rel is
            // not consulted.
            s.delta = Vec4(angles, 0);
            break;
        }
        break;
    }
    case TweenKind::Color: {
        const Vec4 c = s.material->color(s.property).toVec4();
        s.from = c;
        // A relative colour is added channel by channel, alpha included.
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
        // The first integer is reported here, and later updates count on from lastInt. The
        // callback can kill the tween, which the check below passes on to the caller.
        invokeStored(s.onInt, s.lastInt);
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
        // Time beyond the delay goes into the first cycle: a 0.5 s delay and two 0.3 s frames
        // leave 0.1 s to play. The max matters when the wait ended slightly early through the
        // epsilon.
        s.waited += dt;
        if (s.waited < s.delay - kTimeEpsilon) return;
        dt = std::max(0.0f, s.waited - s.delay);
        if (!begin(s)) return;
    }
    const float length = s.cycleLength();
    // Must come before the loop below, which could not use up time on a cycle without length. A
    // counted tween finishes at once; an endless one shows its end value on every update and does
    // not complete.
    if (length <= kTimeEpsilon) {
        if (s.loops > 0) {
            finish(s);
        } else if (applyAt(s, s.loop, 1)) {
            callUpdate(s);
        }
        return;
    }
    s.position += dt;
    // One long frame can close several cycles: 2.5 s on endless 1 s cycles closes two and leaves
    // position 0.5 in loop 2. onUpdate still runs once for the whole step.
    while (s.position >= length - kTimeEpsilon) {
        if (s.loops > 0 && s.loop >= s.loops - 1) {
            finish(s);
            return;
        }
        // Close this cycle exactly, so every end value (and every integer) is reached before the next.
        if (!applyAt(s, s.loop, 1) || s.life != TweenLife::Active) return;
        // The epsilon lets a cycle close a little early, which would otherwise leave a negative
        // position.
        s.position = std::max(0.0f, s.position - length);
        ++s.loop;
    }
    if (!applyAt(s, s.loop, s.position / length) || s.life != TweenLife::Active) return;
    callUpdate(s);
}

void TweenManager::finish(State& s) {
    // Skips to the last cycle, so yoyo and incremental tweens land on their true final value. An
    // endless tween ends in the loop it is in.
    if (s.loops > 0) s.loop = s.loops - 1;
    s.position = s.cycleLength();
    if (!applyAt(s, s.loop, 1) || s.life != TweenLife::Active) return;
    // Set before the closing callbacks, so calling complete() from one of them returns without
    // finishing twice. They run as onUpdate, the delayed action, then onComplete, stopping as soon
    // as one kills the tween.
    s.completed = true;
    callUpdate(s);
    if (s.life != TweenLife::Active) return;
    if (s.kind == TweenKind::Call) {
        invokeStored(s.action);
        if (s.life != TweenLife::Active) return;
    }
    callComplete(s);
    // Without auto-kill the state stays active and completed, so its handle keeps answering until
    // it is killed.
    if (s.life == TweenLife::Active && s.autoKill) markDead(s);
}

void TweenManager::callUpdate(State& s) {
    invokeStored(s.onUpdate);
}
void TweenManager::callComplete(State& s) {
    invokeStored(s.onComplete);
}

bool TweenManager::applyAt(State& s, int loop, float progress) {
    // Checked on each application because the object can vanish between updates, and the transform
    // pointer is used below.
    if (!ownerAlive(s)) {
        markDead(s);
        return false;
    }
    float p = std::clamp(progress, 0.0f, 1.0f);
    // Odd cycles run backwards: loop 1 at 0.25 uses 0.75 and ends at 0, the start value. Turning
    // progress round before easing makes the way back retrace the same curve.
    if (s.loopType == LoopType::Yoyo && loop % 2 == 1) p = 1 - p;
    // Ease::Unset follows the manager's default as it is now, not as it was when the tween
    // started.
    const Ease curve = s.ease == Ease::Unset ? defaultEase_ : s.ease;
    if (s.kind == TweenKind::Sequence) {
        // A sequence is handed the progress before easing, together with the loop index.
        sequenceApply(s, loop, p);
        return s.life == TweenLife::Active;
    }
    const float e = ease::evaluate(curve, p, s.overshoot, s.period);
    // Incremental cycles add whole steps: from 0 to 10, half-way through loop 2 at linear ease, k
    // is 2.5 and the value 25.
    const float k = (s.loopType == LoopType::Incremental ? static_cast<float>(loop) : 0.0f) + e;
    switch (s.kind) {
    case TweenKind::Move:
    case TweenKind::LocalMove:
    case TweenKind::Jump:
    case TweenKind::LocalJump: {
        const bool world = s.kind == TweenKind::Move || s.kind == TweenKind::Jump;
        Vec3 v = mixK(Vec3(s.from), Vec3(s.to), k);
        // The arc is added on top of the straight path, so jumpPower is the height above that line
        // and the jump lands on the end value.
        if (s.kind == TweenKind::Jump || s.kind == TweenKind::LocalJump)
            v.y += s.jumpPower * arcHeight(e, s.jumps);
        // The untouched axes are read again on each update, so separate x and y tweens on one
        // transform do not overwrite each other.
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
            // Order decides the axes: the added turn on the right acts about the object's own
            // axes, on the left, as below, about the parent's or the world's.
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
        // Keeps rounding in the products from feeding a non-unit rotation to the transform.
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
        invokeStored(s.onFloat, mixK(s.from.x, s.to.x, k));
        break;
    case TweenKind::Int: {
        // Rounded to the nearest integer, so 2.6 already reports 3.
        const int v = static_cast<int>(std::lround(mixK(s.from.x, s.to.x, k)));
        // With nothing reported yet there is no earlier integer to count from, so the current
        // value is sent directly.
        if (!s.intShown) {
            s.intShown = true;
            s.intLoop = loop;
            s.lastInt = v;
            invokeStored(s.onInt, v);
            break;
        }
        // A restarting cycle starts over at its first integer instead of counting back down to it.
        if (s.loopType == LoopType::Restart && loop != s.intLoop) {
            s.intLoop = loop;
            s.lastInt = static_cast<int>(std::lround(s.from.x));
            invokeStored(s.onInt, s.lastInt);
            if (s.life != TweenLife::Active) break;
        }
        s.intLoop = loop;
        int steps = 0;
        // Reports each integer on the way, so going from 3 to 6 calls with 4, 5 and 6. It stops
        // when a callback kills the tween.
        while (s.lastInt != v && s.life == TweenLife::Active) {
            if (++steps > kMaxIntStepsPerUpdate)
                s.lastInt = v;
            else
                s.lastInt += v > s.lastInt ? 1 : -1;
            invokeStored(s.onInt, s.lastInt);
        }
        break;
    }
    case TweenKind::Call:
    case TweenKind::Sequence:
        break;
    }
    // False tells step and finish that a callback ended the tween, so they run nothing more for
    // it.
    return s.life == TweenLife::Active;
}

} // namespace platform
