#pragma once
// A game object: name, tag, layer, active flag, transform and an ordered list of components.

#include "platform/core/Component.hpp"
#include "platform/core/EngineAllocated.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Transform.hpp"

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace platform {

class Engine;

/// Which list of roots an object belongs to.
enum class Region { Scene, Persistent, Prototype };

class GameObject : public EngineAllocated {
public:
    GameObject(Engine& engine, std::string name, Region region);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return *engine_; }
    Handle handle() const { return handle_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) { layer_ = l < 0 ? 0 : (l > 31 ? 31 : l); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides the object; its components' hooks follow (enable/disable, routines stop).
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return transform_.parent() ? &transform_.parent()->gameObject() : nullptr; }
    Region region() const { return region_; }
    bool isRemovalPending() const { return removalPending_; }
    /// Path of names from the root ("Track/Gate 1/Label").
    std::string path() const;
    /// The same path written over `out`, which keeps its storage: a caller that asks often reuses
    /// one string and allocates nothing once it is long enough.
    void writePath(std::string& out) const;

    template <class T, class... A>
    T& addComponent(A&&... args);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (c && !c->removalPending_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (c && !c->removalPending_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// On this object or a descendant, depth first; inactive objects only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && born_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    /// On this object or the nearest ancestor that has one.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent())
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class Engine;
    friend class Transform;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_ && born_) return;
        for (const auto& c : components_)
            if (c && !c->removalPending_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* ch : transform_.children())
            ch->gameObject().collectInChildren(out, includeInactive);
    }
    void detachFromParent();
    void attachedToParent();
    int rootIndex() const;
    Component& attach(std::unique_ptr<Component> c, const TypeInfo& type, std::uint32_t hooks);

    Engine* engine_;
    Handle handle_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool born_ = false; // set once the object has joined the live scene (hooks may run)
    bool removalPending_ = false;
    Region region_;
    std::size_t storeIndex_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace platform
