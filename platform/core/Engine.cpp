#include "platform/core/Engine.hpp"

#include "platform/core/Assert.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/SceneLoader.hpp"

#include <algorithm>
#include <atomic>

#ifndef STACKRUN_ASSETS_DIR
#define STACKRUN_ASSETS_DIR "assets"
#endif

namespace platform {

namespace {
// At most this many freed lists are kept for later copies; the rest are freed with their objects.
constexpr std::size_t kMostSpareLists = 4096;

template <class Buffer>
void keepSpare(std::vector<Buffer>& spares, Buffer& list) {
    if (list.capacity() == 0 || spares.size() >= kMostSpareLists) return;
    spares.push_back(std::move(list));
    list.clear();
}

template <class Buffer>
void takeSpare(std::vector<Buffer>& spares, Buffer& list, std::size_t needed) {
    if (needed == 0 || list.capacity() >= needed) return;
    if (!spares.empty()) {
        // The last kept list with room enough, or the last kept one to grow; taking from the back
        // keeps the scan short while copies of one template come and go.
        std::size_t pick = spares.size() - 1;
        for (std::size_t i = spares.size(); i-- > 0;)
            if (spares[i].capacity() >= needed) {
                pick = i;
                break;
            }
        std::swap(spares[pick], spares.back());
        list = std::move(spares.back());
        spares.pop_back();
    }
    list.reserve(needed);
}
} // namespace

namespace {
thread_local Engine* t_current = nullptr;
// The live engines of this thread, so that the one made current when an engine goes is never one
// that went before it (freed objects and routine frames hand their memory to the current engine).
thread_local std::vector<Engine*> t_live;
std::atomic<std::uint32_t> g_serial{0};
} // namespace

namespace detail {
std::uint32_t nextSerial() {
    std::uint32_t s = ++g_serial;
    if (s == 0) s = ++g_serial; // zero is the empty handle
    return s;
}
GameObject* resolveObject(Handle h) {
    return t_current ? t_current->resolve(h) : nullptr;
}
Component* resolveComponent(Handle h) {
    return t_current ? t_current->resolveComponent(h) : nullptr;
}
Handle handleOf(const GameObject* o) {
    return o ? o->handle() : Handle{};
}
Handle handleOf(const Component* c) {
    return c ? c->handle() : Handle{};
}
} // namespace detail

Engine::Engine(EngineConfig config)
    : random_(config.seed), routines_(*this), scenes_(*this),
      assets_(std::make_unique<AssetStore>(*this, config.assetsDir.empty() ? std::string(STACKRUN_ASSETS_DIR)
                                                                           : config.assetsDir)) {
    previous_ = t_current;
    t_current = this;
    t_live.push_back(this);
    screen_.width = config.screenWidth;
    screen_.height = config.screenHeight;
    for (auto& l : lists_)
        l.reserve(256);
    // The working lists of removals and copies start with room for a typical burst (a crowd beaten,
    // a pit filled), so the first one in play finds them grown.
    for (auto* l :
         {&removeObjects_, &removeComponents_, &removingObjects_, &removingComponents_, &doomedHandles_})
        l->reserve(256);
    for (auto* l : {&doomed_, &treeStack_, &birthStack_})
        l->reserve(256);
    // A beaten crowd goes as a whole, every member's parts in one walk.
    treeOrder_.reserve(4096);
    // Lists of the nested walks that show and hide subtrees, for the depths a scene's trees reach.
    constexpr std::size_t kWalkDepthsAhead = 8;
    for (std::size_t i = 0; i < kWalkDepthsAhead; ++i) {
        wakeLists_.push_back(std::make_unique<std::vector<GameObject*>>());
        wakeLists_.back()->reserve(64);
        childSnapshots_.push_back(std::make_unique<std::vector<Transform*>>());
        childSnapshots_.back()->reserve(64);
    }
    // Objects shown in play join the start queue; a burst of them (a crowd revealed) finds room.
    startQueue_.reserve(1024);
    startingQueue_.reserve(1024);
    detachedRoots_.reserve(256);
    spareComponentLists_.reserve(kMostSpareLists);
    spareChildLists_.reserve(kMostSpareLists);
}

Engine::~Engine() {
    Engine* saved = t_current;
    t_current = this;
    // Live objects first (their hooks may still reach modules and assets), then assets, then modules.
    unloadRegion(Region::Scene);
    unloadRegion(Region::Persistent);
    processRemovals();
    assets_->clear();
    for (GameObject* r : std::vector<GameObject*>(roots_[static_cast<int>(Region::Prototype)]))
        freeTree(*r);
    while (!subsystems_.empty())
        subsystems_.pop_back();
    store_.clear();
    std::erase(t_live, this);
    for (Engine* e : t_live)
        if (e->previous_ == this) e->previous_ = previous_;
    t_current = saved == this ? previous_ : saved;
}

Engine& Engine::current() {
    return *t_current;
}
Engine* Engine::currentOrNull() {
    return t_current;
}

// ---- Objects -----------------------------------------------------------------------------------

GameObject& Engine::createDetached(std::string name, Region region) {
    auto o = std::make_unique<GameObject>(*this, std::move(name), region);
    GameObject& ref = *o;
    ref.handle_ = objects_.add(&ref);
    ref.storeIndex_ = store_.size();
    store_.push_back(std::move(o));
    roots_[static_cast<int>(region)].push_back(&ref);
    return ref;
}

GameObject& Engine::createObject(std::string name, Transform* parent) {
    GameObject& o = createDetached(std::move(name), parent ? parent->gameObject().region() : Region::Scene);
    if (parent) o.transform().setParent(parent, false);
    birth(o);
    return o;
}

void Engine::birth(GameObject& root) {
    if (root.region_ == Region::Prototype) return;
    // The walk runs no hook, so the engine's kept list is free for it even when a hook below gives
    // birth to more objects.
    std::vector<GameObject*>& stack = birthStack_;
    stack.clear();
    stack.push_back(&root);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->born_ = true;
        for (auto it = o->transform_.children().rbegin(); it != o->transform_.children().rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    GameObject* p = root.parent();
    refreshActivity(root, p ? p->activeInHierarchy_ : true);
}

Component& Engine::addComponentTo(GameObject& o, std::unique_ptr<Component> c, const TypeInfo& type,
                                  std::uint32_t hooks) {
    Component& ref = *c;
    ref.owner_ = &o;
    ref.typeInfo_ = &type;
    ref.hooks_ = hooks;
    ref.handle_ = components_.add(&ref);
    if (o.components_.empty()) takeSpare(spareComponentLists_, o.components_, 1);
    o.components_.push_back(std::move(c));
    if (o.born_ && o.activeInHierarchy_) {
        ref.awoken_ = true;
        ref.awake();
        if (ref.enabled_ && !ref.removalPending_ && o.activeInHierarchy_) goLive(ref);
    }
    return ref;
}

void Engine::refreshActivity(GameObject& o, bool parentActive) {
    const bool now = o.born_ && parentActive && o.activeSelf_;
    if (now && !o.activeInHierarchy_) {
        activateTree(o);
        return;
    }
    if (!now && o.activeInHierarchy_) {
        o.activeInHierarchy_ = false;
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component* c = o.components_[i].get();
            if (!c) continue;
            routines_.stopOwned(*c, false);
            if (c->live_) goDormant(*c);
        }
    }
    // A hook above may have changed things again; children follow what holds now. They are walked
    // over a snapshot, as a hook below may re-parent them.
    if (o.transform_.children().empty()) return;
    if (childSnapshotDepth_ == childSnapshots_.size())
        childSnapshots_.push_back(std::make_unique<std::vector<Transform*>>());
    std::vector<Transform*>& children = *childSnapshots_[childSnapshotDepth_];
    ++childSnapshotDepth_;
    struct Leave {
        std::size_t& depth;
        std::vector<Transform*>& list;
        ~Leave() {
            list.clear();
            --depth;
        }
    } leave{childSnapshotDepth_, children};
    children.assign(o.transform_.children().begin(), o.transform_.children().end());
    for (Transform* t : children)
        refreshActivity(t->gameObject(), o.activeInHierarchy_);
}

void Engine::activateTree(GameObject& root) {
    // The whole subtree counts as active before the first creation hook runs, so that a component
    // waking up finds its active descendants (and they find their ancestors active).
    if (wakeDepth_ == wakeLists_.size()) wakeLists_.push_back(std::make_unique<std::vector<GameObject*>>());
    std::vector<GameObject*>& woken = *wakeLists_[wakeDepth_];
    ++wakeDepth_;
    struct Leave {
        std::size_t& depth;
        std::vector<GameObject*>& list;
        ~Leave() {
            list.clear();
            --depth;
        }
    } leave{wakeDepth_, woken};
    markActive(root, woken);
    for (GameObject* o : woken) {
        // Index loop: a hook may add components to this very object. A hook may also have switched
        // an object of this subtree off again; it then wakes when it is next shown.
        for (std::size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
            Component* c = o->components_[i].get();
            if (!c || c->removalPending_) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
            }
            if (c->enabled_ && !c->live_ && o->activeInHierarchy_) goLive(*c);
        }
    }
}

void Engine::markActive(GameObject& o, std::vector<GameObject*>& out) {
    o.activeInHierarchy_ = true;
    out.push_back(&o);
    for (Transform* t : o.transform_.children()) {
        GameObject& c = t->gameObject();
        if (c.born_ && c.activeSelf_ && !c.activeInHierarchy_) markActive(c, out);
    }
}

void Engine::goLive(Component& c) {
    c.live_ = true;
    if (c.hooks_ & kHookUpdate) listAdd(kUpdate, c);
    if (c.hooks_ & kHookFixedUpdate) listAdd(kFixed, c);
    if (c.hooks_ & kHookLateUpdate) listAdd(kLate, c);
    if (!c.started_ && !c.inStartQueue_) {
        c.inStartQueue_ = true;
        startQueue_.push_back(c.handle_);
    }
    c.onEnable();
}

void Engine::goDormant(Component& c) {
    c.live_ = false;
    listRemove(kUpdate, c);
    listRemove(kFixed, c);
    listRemove(kLate, c);
    c.onDisable();
}

void Engine::listAdd(List l, Component& c) {
    if (c.listIndex_[l] >= 0) return;
    c.listIndex_[l] = static_cast<std::int32_t>(lists_[l].size());
    lists_[l].push_back(&c);
}

void Engine::listRemove(List l, Component& c) {
    const std::int32_t i = c.listIndex_[l];
    if (i < 0) return;
    lists_[l][static_cast<std::size_t>(i)] = nullptr;
    c.listIndex_[l] = -1;
    listHoles_[l] = true;
}

void Engine::walk(List l, void (Component::*hook)()) {
    auto& list = lists_[l];
    walking_ = l;
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c) (c->*hook)();
    }
    walking_ = -1;
    if (listHoles_[l]) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            if (Component* c = list[r]) {
                c->listIndex_[l] = static_cast<std::int32_t>(w);
                list[w++] = c;
            }
        }
        list.resize(w);
        listHoles_[l] = false;
    }
}

void Engine::runStarts() {
    if (startQueue_.empty()) return;
    // Components that go live during these start hooks start next frame. Both lists are the
    // engine's, so neither loses its room to the swap.
    std::vector<Handle>& queue = startingQueue_;
    queue.clear();
    queue.swap(startQueue_);
    for (Handle h : queue) {
        Component* c = components_.get(h);
        if (!c) continue;
        c->inStartQueue_ = false;
        if (c->started_) continue;
        if (!c->live_) continue; // starts once it is enabled again
        c->started_ = true;
        if (c->hooks_ & kHookStart) c->start();
    }
    if (startQueue_.empty()) {
        queue.clear();
        startQueue_.swap(queue); // keep the capacity
    }
}

void Engine::setObjectActive(GameObject& o, bool active) {
    if (o.activeSelf_ == active) return;
    o.activeSelf_ = active;
    if (!o.born_) return;
    GameObject* p = o.parent();
    refreshActivity(o, p ? p->activeInHierarchy_ : true);
}

void Engine::setComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (!c.owner_->activeInHierarchy_ || c.removalPending_ || !c.awoken_) return;
    if (enabled && !c.live_)
        goLive(c);
    else if (!enabled && c.live_)
        goDormant(c);
}

void Engine::destroy(GameObject& o) {
    PLATFORM_ASSERT(o.engine_ == this, "an object is removed by an engine that does not hold it");
    if (o.removalPending_) return;
    o.removalPending_ = true;
    removeObjects_.push_back(o.handle_);
}

void Engine::destroy(Component& c) {
    PLATFORM_ASSERT(&c.engine() == this, "a component is removed by an engine that does not hold it");
    if (c.removalPending_) return;
    c.removalPending_ = true;
    removeComponents_.push_back(c.handle_);
}

void Engine::destroyImmediate(GameObject& o) {
    PLATFORM_ASSERT(o.engine_ == this, "an object is removed by an engine that does not hold it");
    PLATFORM_ASSERT(walking_ < 0 && teardownDepth_ == 0,
                    "an object is removed at once while the engine walks its lists (use destroy)");
    teardown(o);
    freeTree(o);
}

void Engine::teardownComponent(Component& c) {
    routines_.stopOwned(c, true);
    if (c.live_) goDormant(c);
    if (c.awoken_) {
        c.awoken_ = false;
        c.onDestroy();
    }
    c.connections_.clear();
}

void Engine::teardown(GameObject& root) {
    ++teardownDepth_;
    // Removal hooks never tear down or free a tree themselves (they queue removals), so the kept
    // walk lists are free for this one.
    std::vector<GameObject*>& order = treeOrder_;
    std::vector<GameObject*>& stack = treeStack_;
    order.clear();
    stack.clear();
    stack.push_back(&root);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->removalPending_ = true;
        order.push_back(o);
        for (auto it = o->transform_.children().rbegin(); it != o->transform_.children().rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* o : order)
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            if (Component* c = o->components_[i].get()) {
                routines_.stopOwned(*c, true);
                if (c->live_) goDormant(*c);
            }
    for (GameObject* o : order)
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            if (Component* c = o->components_[i].get()) {
                if (c->awoken_) {
                    c->awoken_ = false;
                    c->onDestroy();
                }
                c->connections_.clear();
            }
    for (GameObject* o : order)
        o->activeInHierarchy_ = false;
    order.clear();
    --teardownDepth_;
}

void Engine::detachComponent(Component& c) {
    GameObject& o = *c.owner_;
    components_.remove(c.handle_);
    for (auto& p : o.components_)
        if (p.get() == &c) {
            p.reset();
            break;
        }
    std::erase_if(o.components_, [](const std::unique_ptr<Component>& p) { return !p; });
}

void Engine::freeTree(GameObject& root) {
    // Detach from the parent first so the parent's child list never holds a freed object.
    root.detachFromParent();
    freeDetachedTree(root);
}

void Engine::freeTrees(const std::vector<GameObject*>& roots) {
    // Handles, not pointers: a tree listed after one of its ancestors is gone by its turn.
    std::vector<Handle>& handles = doomedHandles_;
    std::vector<const GameObject*>& detached = detachedRoots_;
    handles.clear();
    detached.clear();
    for (GameObject* o : roots) {
        handles.push_back(o->handle_);
        if (!o->transform_.parent_) detached.push_back(o);
    }
    std::sort(detached.begin(), detached.end());
    const auto isDetached = [&](const GameObject* o) {
        return std::binary_search(detached.begin(), detached.end(), o);
    };
    if (!detached.empty())
        for (auto& list : roots_)
            std::erase_if(list, isDetached);
    for (Handle h : handles) {
        GameObject* o = objects_.get(h);
        if (!o) continue;
        if (isDetached(o))
            freeDetachedTree(*o);
        else
            freeTree(*o);
    }
    handles.clear();
    detached.clear();
}

void Engine::freeDetachedTree(GameObject& root) {
    std::vector<GameObject*>& order = treeOrder_;
    std::vector<GameObject*>& stack = treeStack_;
    order.clear();
    stack.clear();
    stack.push_back(&root);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (Transform* t : o->transform_.children())
            stack.push_back(&t->gameObject());
    }
    for (GameObject* o : order) {
        for (auto& c : o->components_) {
            if (!c) continue;
            if (c->inStartQueue_) c->inStartQueue_ = false;
            for (int l = 0; l < 3; ++l)
                listRemove(static_cast<List>(l), *c);
            components_.remove(c->handle_);
        }
        objects_.remove(o->handle_);
    }
    for (GameObject* o : order) {
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
        // The lists' room goes to the next copies; the components go now, as the object would free
        // them first anyway.
        o->components_.clear();
        keepSpare(spareChildLists_, o->transform_.children_);
        keepSpare(spareComponentLists_, o->components_);
        const std::size_t i = o->storeIndex_;
        if (i != store_.size() - 1) {
            std::swap(store_[i], store_.back());
            store_[i]->storeIndex_ = i;
        }
        store_.pop_back();
    }
    order.clear();
}

void Engine::processRemovals() {
    while (!removeObjects_.empty() || !removeComponents_.empty()) {
        // Swapped, not moved: both lists of each pair keep their storage for the next frame.
        std::vector<Handle>& comps = removingComponents_;
        comps.clear();
        comps.swap(removeComponents_);
        for (Handle h : comps)
            if (Component* c = components_.get(h)) {
                teardownComponent(*c);
                detachComponent(*c);
            }
        comps.clear();
        std::vector<Handle>& objs = removingObjects_;
        objs.clear();
        objs.swap(removeObjects_);
        for (Handle h : objs)
            if (GameObject* o = objects_.get(h)) teardown(*o);
        std::vector<GameObject*>& doomed = doomed_;
        doomed.clear();
        for (Handle h : objs)
            if (GameObject* o = objects_.get(h)) doomed.push_back(o);
        objs.clear();
        freeTrees(doomed);
        doomed.clear();
    }
}

void Engine::unloadRegion(Region r) {
    const std::vector<GameObject*> roots = roots_[static_cast<int>(r)];
    for (GameObject* o : roots)
        teardown(*o);
    freeTrees(roots);
    // Memory kept for one scene's spawns goes with it: the next scene spawns copies of its own, and
    // an object of the new scene never takes the address of one of the old (a stale pointer kept
    // across a load compares unequal, as it did before any memory was kept).
    if (r == Region::Scene) {
        blocks_.release();
        frameBlocks_.release();
        spareComponentLists_.clear();
        spareChildLists_.clear();
    }
}

void Engine::dontDestroyOnLoad(GameObject& o) {
    PLATFORM_ASSERT(o.engine_ == this, "an object of another engine is kept across loads");
    GameObject& root = o.transform().root().gameObject();
    if (root.region_ != Region::Scene) return;
    auto& from = roots_[static_cast<int>(Region::Scene)];
    from.erase(std::remove(from.begin(), from.end(), &root), from.end());
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* x = stack.back();
        stack.pop_back();
        x->region_ = Region::Persistent;
        for (Transform* t : x->transform_.children())
            stack.push_back(&t->gameObject());
    }
    roots_[static_cast<int>(Region::Persistent)].push_back(&root);
}

void Engine::notifyReparented(GameObject& o) {
    for (auto& s : subsystems_)
        s->objectReparented(o);
}

// ---- Copies ------------------------------------------------------------------------------------

namespace {
// Source-to-copy lookups of one clone, in lists sorted by source: a copy of a few dozen objects
// looks up each reference once, and the lists are the engine's own, kept between clones.
template <class T>
T* lookUp(const std::vector<std::pair<T*, T*>>& sorted, T* source) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), source,
                               [](const std::pair<T*, T*>& e, T* s) { return e.first < s; });
    return it != sorted.end() && it->first == source ? it->second : source;
}

class TreeCloneContext final : public CloneContext {
public:
    TreeCloneContext(std::vector<std::pair<GameObject*, GameObject*>>& objects,
                     std::vector<std::pair<Component*, Component*>>& components)
        : objects(objects), components(components) {}
    std::vector<std::pair<GameObject*, GameObject*>>& objects;
    std::vector<std::pair<Component*, Component*>>& components;
    GameObject* map(GameObject* o) override { return lookUp(objects, o); }
    Component* map(Component* c) override { return lookUp(components, c); }
};
} // namespace

GameObject& Engine::cloneTree(const GameObject& source, Region region, bool born, Transform* parent) {
    // The working lists are the engine's while no other clone runs (field copies never clone, but a
    // birth below may, through the hooks it runs: by then this clone is done with them).
    CloneScratch local;
    CloneScratch& w = cloneScratchBusy_ ? local : cloneScratch_;
    const bool ownsScratch = !cloneScratchBusy_;
    cloneScratchBusy_ = true;
    w.objects.clear();
    w.components.clear();
    w.pairs.clear();
    w.stack.clear();
    TreeCloneContext ctx(w.objects, w.components);
    // First the objects and empty components, so that field copies can redirect references.
    w.stack.push_back({&source, parent});
    GameObject* rootCopy = nullptr;
    while (!w.stack.empty()) {
        auto [src, into] = w.stack.back();
        w.stack.pop_back();
        GameObject& dst = createDetached(src->name_, into ? into->gameObject().region() : region);
        takeSpare(spareChildLists_, dst.transform_.children_, src->transform_.children().size());
        takeSpare(spareComponentLists_, dst.components_, src->components_.size());
        dst.tag_ = src->tag_;
        dst.layer_ = src->layer_;
        dst.activeSelf_ = src->activeSelf_;
        if (into) dst.transform_.setParent(into, false);
        dst.transform_.localPosition_ = src->transform_.localPosition_;
        dst.transform_.localRotation_ = src->transform_.localRotation_;
        dst.transform_.localScale_ = src->transform_.localScale_;
        dst.transform_.markDirty();
        if (!rootCopy) rootCopy = &dst;
        w.objects.push_back({const_cast<GameObject*>(src), &dst});
        w.pairs.push_back({src, &dst});
        for (auto it = src->transform_.children().rbegin(); it != src->transform_.children().rend(); ++it)
            w.stack.push_back({&(*it)->gameObject(), &dst.transform_});
    }
    for (auto& p : w.pairs) {
        for (const auto& c : p.src->components_) {
            if (!c || c->removalPending_) continue;
            const TypeInfo* info = c->typeInfo_;
            if (!info || !info->createComponent) {
                log::error("cannot copy component of unregistered type on " + p.src->path());
                continue;
            }
            std::unique_ptr<Component> copy = info->createComponent();
            copy->enabled_ = c->enabled_;
            Component& ref = *copy;
            ref.owner_ = p.dst;
            ref.typeInfo_ = info;
            ref.hooks_ = c->hooks_ ? c->hooks_ : info->hooks;
            ref.handle_ = components_.add(&ref);
            p.dst->components_.push_back(std::move(copy));
            w.components.push_back({c.get(), &ref});
        }
    }
    const auto bySource = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(w.objects.begin(), w.objects.end(), bySource);
    std::sort(w.components.begin(), w.components.end(), bySource);
    for (auto& p : w.pairs)
        for (const auto& c : p.src->components_) {
            if (!c || c->removalPending_ || !c->typeInfo_) continue;
            Component* dst = ctx.map(c.get());
            if (dst == c.get()) continue;
            for (const FieldInfo& f : c->typeInfo_->fields)
                f.copy(*c, *dst, ctx);
        }
    if (ownsScratch) cloneScratchBusy_ = false;
    if (born) birth(*rootCopy);
    return *rootCopy;
}

GameObject& Engine::instantiate(const GameObject& source, Transform* parent) {
    PLATFORM_ASSERT(source.engine_ == this, "an object of another engine is copied");
    GameObject& copy = cloneTree(source, Region::Scene, false, parent);
    if (!parent) {
        // A copy of a nested object keeps its world placement at the root.
        copy.transform_.localPosition_ = source.transform_.position();
        copy.transform_.localRotation_ = source.transform_.rotation();
        copy.transform_.markDirty();
    }
    birth(copy);
    return copy;
}

GameObject& Engine::instantiate(const Template& t, Transform* parent) {
    GameObject& copy = cloneTree(t.root(), Region::Scene, false, parent);
    birth(copy);
    return copy;
}

GameObject& Engine::instantiateInactive(const Template& t) {
    GameObject& copy = cloneTree(t.root(), Region::Scene, false, nullptr);
    copy.activeSelf_ = false;
    birth(copy);
    return copy;
}

void Engine::reserveCopies(const GameObject& source, int count) {
    PLATFORM_ASSERT(source.engine_ == this, "room is made for copies of an object of another engine");
    std::vector<GameObject*>& made = reservedCopies_;
    made.clear();
    for (int i = 0; i < count; ++i)
        made.push_back(&cloneTree(source, Region::Prototype, false, nullptr));
    freeTrees(made);
    made.clear();
}

GameObject& Engine::instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    GameObject& copy = cloneTree(t.root(), Region::Scene, false, parent);
    copy.transform_.setPositionAndRotation(position, rotation);
    birth(copy);
    return copy;
}

// ---- Queries -----------------------------------------------------------------------------------

namespace {
GameObject* findIn(GameObject* o, std::string_view name, bool byTag) {
    if (!o->activeInHierarchy() || o->isRemovalPending()) return nullptr;
    if ((byTag ? o->tag() : o->name()) == name) return o;
    for (Transform* t : o->transform().children())
        if (GameObject* f = findIn(&t->gameObject(), name, byTag)) return f;
    return nullptr;
}
void findAllIn(GameObject* o, std::string_view tag, std::vector<GameObject*>& out) {
    if (!o->activeInHierarchy() || o->isRemovalPending()) return;
    if (o->tag() == tag) out.push_back(o);
    for (Transform* t : o->transform().children())
        findAllIn(&t->gameObject(), tag, out);
}
} // namespace

GameObject* Engine::find(std::string_view name) const {
    for (Region r : {Region::Scene, Region::Persistent})
        for (GameObject* root : roots_[static_cast<int>(r)])
            if (GameObject* f = findIn(root, name, false)) return f;
    return nullptr;
}

GameObject* Engine::findWithTag(std::string_view tag) const {
    for (Region r : {Region::Scene, Region::Persistent})
        for (GameObject* root : roots_[static_cast<int>(r)])
            if (GameObject* f = findIn(root, tag, true)) return f;
    return nullptr;
}

std::vector<GameObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (Region r : {Region::Scene, Region::Persistent})
        for (GameObject* root : roots_[static_cast<int>(r)])
            findAllIn(root, tag, out);
    return out;
}

int Engine::invokeOperation(GameObject& o, std::string_view operation, const std::any& arg) {
    int calls = 0;
    const auto handle = o.handle_;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (!c || !c->typeInfo_) continue;
        if (const OperationInfo* op = c->typeInfo_->operation(operation)) {
            op->invoke(*c, arg);
            ++calls;
            if (!objects_.get(handle)) break;
        }
    }
    return calls;
}

// ---- Frame loop --------------------------------------------------------------------------------

void Engine::runFrame(float realSeconds) {
    Engine* saved = t_current;
    t_current = this;
    Time& t = time_;
    t.frameCount++;
    t.unscaledDeltaTime = realSeconds;
    t.realtimeSinceStartup += realSeconds;
    t.unscaledTime += realSeconds;
    t.deltaTime = std::min(realSeconds, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;

    for (auto& s : subsystems_)
        s->readInput(*this);
    runStarts();

    if (t.timeScale > 0) {
        physicsOwed_ += t.deltaTime;
        // A tiny tolerance keeps 1/60 s frames from drifting past a 0.02 s step boundary.
        while (physicsOwed_ + 1e-7 >= t.fixedDeltaTime) {
            physicsOwed_ -= t.fixedDeltaTime;
            t.inFixedStep = true;
            t.fixedTime += t.fixedDeltaTime;
            walk(kFixed, &Component::fixedUpdate);
            for (auto& s : subsystems_)
                s->physicsStep(*this, t.fixedDeltaTime);
            t.inFixedStep = false;
        }
    }

    walk(kUpdate, &Component::update);
    routines_.resumeFrameRoutines();
    routines_.resumeRealtimeRoutines();
    for (auto& s : subsystems_)
        s->advance(*this, t.deltaTime, t.unscaledDeltaTime);
    walk(kLate, &Component::lateUpdate);
    for (auto& s : subsystems_)
        s->resolveCameras(*this);
    for (auto& s : subsystems_)
        s->draw(*this);
    processRemovals();
    scenes_.applyPending();
    t_current = saved ? saved : this;
}

} // namespace platform
