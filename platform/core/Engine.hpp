#pragma once
// The engine context: objects, components, registry, assets, clocks, routines, scenes and the modules
// plugged into the frame loop. One frame, in order: input; start hooks of components not started yet;
// physics steps while enough scaled time is owed (each: every fixedUpdate, then the simulation and
// its callbacks); update; frame-stepped routines; due real-time routines; module advance (tweens);
// lateUpdate; cameras; drawing; removals; a requested scene load.

#include "platform/core/Asset.hpp"
#include "platform/core/BlockCache.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Reflection.hpp"
#include "platform/core/RoutineScheduler.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/core/Subsystem.hpp"
#include "platform/core/Template.hpp"
#include "platform/core/Time.hpp"

#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace detail {
struct EngineInternals;
}

struct EngineConfig {
    std::string assetsDir; ///< empty: the project's assets folder
    std::uint64_t seed = 0x5eed;
    int screenWidth = 1080;
    int screenHeight = 1920;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The engine of this thread (the most recently made one still alive).
    static Engine& current();
    static Engine* currentOrNull();

    Registry& registry() { return registry_; }
    AssetStore& assets() { return *assets_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Screen& screen() { return screen_; }
    Random& random() { return random_; }
    RoutineScheduler& routines() { return routines_; }
    /// Memory of what is made and freed all game long (objects, components).
    BlockCache& blocks() { return blocks_; }
    /// Memory of routine frames, kept apart so that a frame made ahead of a routine's first start
    /// is not taken by an object of its size meanwhile.
    BlockCache& frameBlocks() { return frameBlocks_; }
    SceneManager& scenes() { return scenes_; }

    template <class T, class... A>
    T& addSubsystem(A&&... args) {
        auto p = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *p;
        subsystems_.push_back(std::move(p));
        return ref;
    }
    template <class T>
    T* subsystem() const {
        for (const auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Subsystem>>& subsystems() const { return subsystems_; }

    // ---- Objects -------------------------------------------------------------------------------
    /// A new, active object at the root of the scene (or under `parent`); its hooks run at once.
    GameObject& createObject(std::string name = "GameObject", Transform* parent = nullptr);
    /// Removes an object (and its subtree) or a component at the end of the frame.
    void destroy(GameObject& o);
    void destroy(Component& c);
    /// Removes at once, hooks included. Not for use while the engine walks its lists.
    void destroyImmediate(GameObject& o);
    /// A copy of a live object's subtree with its components and field values; references inside
    /// the subtree point into the copy.
    GameObject& instantiate(const GameObject& source, Transform* parent = nullptr);
    GameObject& instantiate(const Template& source, Transform* parent = nullptr);
    GameObject& instantiate(const Template& source, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    /// A copy of the template at the scene root, switched off before any hook of it runs: made
    /// ahead of need (a pool filled at scene start), it wakes when first shown exactly as a copy
    /// made at that moment would.
    GameObject& instantiateInactive(const Template& source);
    /// Makes room for `count` copies of `source` alive at once, ahead of a burst of spawns (a crowd
    /// running into a pit): the copies are made unborn, unseen by any hook or module, and freed at
    /// once, which leaves their objects' and components' memory and lists waiting for the real
    /// copies. What components allocate of their own is not covered.
    void reserveCopies(const GameObject& source, int count);
    /// Keeps a root object (the root of `o`) alive across scene loads.
    void dontDestroyOnLoad(GameObject& o);

    /// First active object with that name in the scene or the persistent objects.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (Region r : {Region::Scene, Region::Persistent})
            for (GameObject* root : roots_[static_cast<int>(r)])
                if (T* t = root->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Region r : {Region::Scene, Region::Persistent})
            for (GameObject* root : roots_[static_cast<int>(r)]) {
                auto v = root->getComponentsInChildren<T>(includeInactive);
                out.insert(out.end(), v.begin(), v.end());
            }
        return out;
    }
    const std::vector<GameObject*>& roots(Region r) const { return roots_[static_cast<int>(r)]; }
    std::size_t objectCount() const { return store_.size(); }

    /// Calls the named operation on every component of `o` that has one (animation events).
    int invokeOperation(GameObject& o, std::string_view operation, const std::any& arg = {});

    // ---- Frame loop ----------------------------------------------------------------------------
    /// Runs one whole frame that took `realSeconds` of wall-clock time.
    void runFrame(float realSeconds);
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    /// What a handle of this engine refers to now, or null once it is removed.
    GameObject* resolve(Handle h) const { return objects_.get(h); }
    Component* resolveComponent(Handle h) const { return components_.get(h); }

private:
    // The tree's own operations, for the rest of the core (the loader's share: EngineInternals.hpp).
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class Template;
    friend struct detail::EngineInternals;
    enum List { kUpdate = 0, kFixed = 1, kLate = 2 };

    GameObject& createDetached(std::string name, Region region);
    void birth(GameObject& root);
    GameObject& cloneTree(const GameObject& source, Region region, bool born, Transform* parent);
    Component& addComponentTo(GameObject& o, std::unique_ptr<Component> c, const TypeInfo& type,
                              std::uint32_t hooks);
    void setObjectActive(GameObject& o, bool active);
    void setComponentEnabled(Component& c, bool enabled);
    void unloadRegion(Region r);
    void freeTree(GameObject& root);
    /// Frees many trees at once (a failed or checked scene, an unloaded region) in time linear in
    /// their number: the root lists are swept once instead of once per root.
    void freeTrees(const std::vector<GameObject*>& roots);
    void notifyReparented(GameObject& o);

    void freeDetachedTree(GameObject& root);
    void refreshActivity(GameObject& o, bool parentActive);
    void activateTree(GameObject& root);
    void markActive(GameObject& o, std::vector<GameObject*>& out);
    void goLive(Component& c);
    void goDormant(Component& c);
    void listAdd(List l, Component& c);
    void listRemove(List l, Component& c);
    void walk(List l, void (Component::*hook)());
    void runStarts();
    void processRemovals();
    void teardown(GameObject& o);
    void teardownComponent(Component& c);
    void detachComponent(Component& c);

    // First, so that they go last: whatever the other members free on their way out still finds them.
    BlockCache blocks_;
    BlockCache frameBlocks_;
    Engine* previous_ = nullptr;
    Registry registry_;
    Time time_;
    Screen screen_;
    Random random_;
    RoutineScheduler routines_;
    SceneManager scenes_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    std::unique_ptr<AssetStore> assets_;

    SlotTable<GameObject> objects_;
    SlotTable<Component> components_;
    std::vector<std::unique_ptr<GameObject>> store_;
    std::vector<GameObject*> roots_[3];

    std::vector<Component*> lists_[3];
    bool listHoles_[3] = {false, false, false};
    int walking_ = -1;
    int teardownDepth_ = 0; // removal hooks running
    std::vector<Handle> startQueue_;
    std::vector<Handle> startingQueue_;
    std::vector<GameObject*> birthStack_;
    /// Lists of objects being woken, one per nesting level of activateTree (a hook may show other
    /// objects), kept so that showing an object allocates nothing once they have grown.
    std::vector<std::unique_ptr<std::vector<GameObject*>>> wakeLists_;
    std::size_t wakeDepth_ = 0;
    // Snapshots of children walked by refreshActivity, one per nesting level, kept between walks so
    // switching a subtree off or on allocates nothing once they are large enough.
    std::vector<std::unique_ptr<std::vector<Transform*>>> childSnapshots_;
    std::size_t childSnapshotDepth_ = 0;
    std::vector<Handle> removeObjects_;
    std::vector<Handle> removeComponents_;
    // Working lists of the end-of-frame removals, kept between frames so that removing objects
    // allocates nothing once they have grown: the queues being carried out (new requests go to the
    // queues above meanwhile), the trees and their walk order, the roots taken out of the root lists.
    std::vector<Handle> removingObjects_;
    std::vector<Handle> removingComponents_;
    std::vector<GameObject*> doomed_;
    std::vector<Handle> doomedHandles_;
    std::vector<const GameObject*> detachedRoots_;
    std::vector<GameObject*> treeOrder_;
    std::vector<GameObject*> treeStack_;
    // Working lists of cloneTree, kept between copies so that spawning allocates nothing for them.
    struct CloneScratch {
        struct Pair {
            const GameObject* src;
            GameObject* dst;
        };
        std::vector<Pair> pairs;
        std::vector<std::pair<const GameObject*, Transform*>> stack;
        std::vector<std::pair<GameObject*, GameObject*>> objects;
        std::vector<std::pair<Component*, Component*>> components;
    };
    CloneScratch cloneScratch_;
    std::vector<GameObject*> reservedCopies_;
    bool cloneScratchBusy_ = false;
    // Buffers of freed objects' component and child lists, handed to the next objects made, so that
    // a copy spawned where one was removed fills lists that have their room already.
    std::vector<std::vector<std::unique_ptr<Component>>> spareComponentLists_;
    std::vector<std::vector<Transform*>> spareChildLists_;
    double physicsOwed_ = 0;
    bool quit_ = false;
};

// Helpers for the two singleton kinds: scene singletons take an empty slot and die with their
// scene; persistent ones also survive loads, and a later copy removes its own object.
template <class T>
bool claimSceneSingleton(Ref<T>& slot, T* self) {
    if (slot && slot.get() != self) return false;
    slot = self;
    return true;
}
template <class T>
bool claimPersistentSingleton(Ref<T>& slot, T* self) {
    if (slot && slot.get() != self) {
        self->engine().destroy(self->gameObject().transform().root().gameObject());
        return false;
    }
    slot = self;
    self->engine().dontDestroyOnLoad(self->gameObject());
    return true;
}

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

template <class T, class... A>
T& GameObject::addComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    const TypeInfo& info = engine_->registry().ensure<T>();
    return static_cast<T&>(attach(std::move(c), info, hookMaskOf<T>()));
}

// ---- Registry templates (need Component complete) ----------------------------------------------

template <class T>
TypeInfo& Registry::component(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    if (auto it = byType_.find(typeid(T)); it != byType_.end()) return *it->second;
    TypeInfo& info = add(std::move(name), typeid(T));
    info.kind = TypeKind::Component;
    info.hooks = hookMaskOf<T>();
    if constexpr (HasReflect<T>) {
        TypeBuilder<T> b(info);
        T::reflect(b);
    }
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        const TypeInfo* ip = &info;
        info.createComponent = [ip]() -> std::unique_ptr<Component> {
            auto c = std::make_unique<T>();
            static_cast<Reflected&>(*c).typeInfo_ = ip;
            return c;
        };
        T fresh;
        computeDefaults(info, fresh);
    }
    return info;
}

template <class T>
TypeInfo& Registry::dataAsset(std::string name) {
    static_assert(std::is_base_of_v<DataAsset, T>);
    if (auto it = byType_.find(typeid(T)); it != byType_.end()) return *it->second;
    TypeInfo& info = add(std::move(name), typeid(T));
    info.kind = TypeKind::DataAsset;
    if constexpr (HasReflect<T>) {
        TypeBuilder<T> b(info);
        T::reflect(b);
    }
    if constexpr (!std::is_abstract_v<T>) {
        const TypeInfo* ip = &info;
        info.createAsset = [ip]() -> std::unique_ptr<DataAsset> {
            auto a = std::make_unique<T>();
            static_cast<Reflected&>(*a).typeInfo_ = ip;
            return a;
        };
        T fresh;
        computeDefaults(info, fresh);
    }
    return info;
}

template <class T>
const TypeInfo& Registry::ensure() {
    if (auto it = byType_.find(typeid(T)); it != byType_.end()) return *it->second;
    if constexpr (std::is_base_of_v<Component, T>)
        return component<T>(demangle(typeid(T).name()));
    else
        return dataAsset<T>(demangle(typeid(T).name()));
}

} // namespace platform
