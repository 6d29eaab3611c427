#pragma once
// The base of every component. Hooks run in this order over a component's life: awake (when its
// object is first active), onEnable, start (before its first frame step), then update, fixedUpdate
// and lateUpdate while enabled on an active object, onDisable, and onDestroy when removed.

#include "platform/core/Connection.hpp"
#include "platform/core/EngineAllocated.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Reflection.hpp"
#include "platform/core/Routine.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

namespace platform {

class GameObject;
class Transform;
class Engine;

class Component : public Reflected, public EngineAllocated {
public:
    Component() = default;
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    Handle handle() const { return handle_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    /// Enabled, on an active object, and past awake: the state in which frame hooks run.
    bool isActiveAndEnabled() const { return live_; }
    bool isRemovalPending() const { return removalPending_; }

    template <class T>
    T* getComponent() const;

    // Hooks. Frame hooks cost nothing for a type that does not override them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    /// A frame-stepped routine: runs at once up to its first wait, then resumes in the frame loop.
    /// Stopped when this object is hidden or removed.
    RoutineHandle startRoutine(Routine routine);
    /// A routine whose waits are real-time delays (co_await delayMs(n)); it keeps running while the
    /// object is hidden or the game paused, and is dropped, without resuming, once this component
    /// is removed.
    RoutineHandle startAsync(Routine routine);
    void stopRoutine(RoutineHandle h);
    void stopAllRoutines();
    /// Calls fn on the main thread after a wall-clock delay, unless this component is gone by then.
    void afterRealtime(float milliseconds, std::function<void()> fn);

    /// Holds a subscription for as long as this component lives: it ends right after the removal
    /// hook, before anything else removed in the same frame can raise into this component.
    void keepConnected(Connection connection) { connections_.push_back(std::move(connection)); }
    /// Room for `count` kept subscriptions, for a component that subscribes in play.
    void reserveConnections(std::size_t count) { connections_.reserve(count); }

private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;
    GameObject* owner_ = nullptr;
    Handle handle_;
    std::uint32_t hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool removalPending_ = false;
    bool inStartQueue_ = false;
    std::int32_t listIndex_[3] = {-1, -1, -1}; // update, fixedUpdate, lateUpdate
    std::vector<Connection> connections_;
};

template <class T>
constexpr std::uint32_t hookMaskOf() {
    std::uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::start), void (Component::*)()>) m |= kHookStart;
    return m;
}

} // namespace platform
