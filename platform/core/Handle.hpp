#pragma once
// Handles to objects and components. A handle is a slot and a serial number; it reads as empty once
// its target is removed (the slot's serial moves on). Serial 0 is the empty handle. Serials come from
// one counter for the whole process, so a handle kept from an engine that is gone never matches.

#include <cstdint>
#include <type_traits>
#include <vector>

namespace platform {

class GameObject;
class Component;

struct Handle {
    std::uint32_t slot = 0;
    std::uint32_t serial = 0;
    bool empty() const { return serial == 0; }
    bool operator==(const Handle&) const = default;
};

namespace detail {
std::uint32_t nextSerial();
GameObject* resolveObject(Handle h);
Component* resolveComponent(Handle h);
Handle handleOf(const GameObject* o);
Handle handleOf(const Component* c);
} // namespace detail

/// Owner-side table that hands out handles. The table does not own what it points at.
template <class T>
class SlotTable {
public:
    Handle add(T* p) {
        std::uint32_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(entries_.size());
            entries_.push_back({});
            // Room for every slot to be freed at once, made as the table grows, so that removing
            // never allocates.
            if (free_.capacity() < entries_.capacity()) free_.reserve(entries_.capacity());
        }
        const std::uint32_t serial = detail::nextSerial();
        entries_[slot] = {p, serial};
        return {slot, serial};
    }
    /// Room for `count` slots, so that handing out that many allocates nothing.
    void reserve(std::size_t count) {
        entries_.reserve(count);
        free_.reserve(entries_.capacity());
    }
    void remove(Handle h) {
        if (h.slot < entries_.size() && entries_[h.slot].serial == h.serial && h.serial != 0) {
            entries_[h.slot] = {nullptr, 0};
            free_.push_back(h.slot);
        }
    }
    T* get(Handle h) const {
        if (h.serial == 0 || h.slot >= entries_.size()) return nullptr;
        const Entry& e = entries_[h.slot];
        return e.serial == h.serial ? e.ptr : nullptr;
    }
    std::size_t liveCount() const { return entries_.size() - free_.size(); }

private:
    struct Entry {
        T* ptr = nullptr;
        std::uint32_t serial = 0;
    };
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
};

/// A reference that reads as empty once its object or component is removed. T is GameObject, a
/// component type, or an interface that components implement.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { assign(p); }
    Ref& operator=(T* p) {
        assign(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        h_ = {};
        return *this;
    }
    template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other) {
        assign(other.get());
    }

    T* get() const {
        if (h_.empty()) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return detail::resolveObject(h_);
        } else {
            Component* c = detail::resolveComponent(h_);
            if (!c) return nullptr;
            if constexpr (std::is_base_of_v<Component, T>)
                return static_cast<T*>(c);
            else
                return dynamic_cast<T*>(c);
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return h_ == o.h_; }
    bool operator==(const T* p) const { return get() == p; }
    Handle handle() const { return h_; }
    static Ref fromHandle(Handle h) {
        Ref r;
        r.h_ = h;
        return r;
    }

private:
    void assign(T* p) {
        if (!p) {
            h_ = {};
        } else if constexpr (std::is_same_v<T, GameObject>) {
            h_ = detail::handleOf(p);
        } else if constexpr (std::is_base_of_v<Component, T>) {
            h_ = detail::handleOf(static_cast<const Component*>(p));
        } else {
            h_ = detail::handleOf(dynamic_cast<const Component*>(p));
        }
    }
    Handle h_;
};

} // namespace platform
