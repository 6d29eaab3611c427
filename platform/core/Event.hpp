#pragma once
// Open subscriber lists. A raise calls every handler in subscription order over the list as it stood
// when the raise began: handlers that subscribe or unsubscribe during a raise count from the next one.
// Subscribing appends; unsubscribing removes the last matching entry. A raise allocates nothing, and
// neither do subscribing and unsubscribing a member function once the list has grown, outside a raise
// (the list is copied only while a raise walks it).
// `connect` subscribes and returns a Connection that ends the subscription when it is destroyed.

#include "platform/core/Connection.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace platform {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy gets the subscribers as they stand but none of the connections: those end only the
    // original's entries. A move takes the connections with it.
    Event(const Event& other) : list_(other.list_), nextId_(other.nextId_) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            list_ = other.list_;
            nextId_ = other.nextId_;
            link_.reset();
        }
        return *this;
    }
    Event(Event&& other) noexcept
        : list_(std::move(other.list_)), link_(std::move(other.link_)), nextId_(other.nextId_) {
        if (link_) link_->event = this;
    }
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            list_ = std::move(other.list_);
            link_ = std::move(other.link_);
            nextId_ = other.nextId_;
            if (link_) link_->event = this;
        }
        return *this;
    }
    ~Event() = default;

    /// Subscribes a member function until the returned connection ends.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    [[nodiscard]] Connection connect(C* obj, M method) {
        return connectEntry(obj, keyOf(method), Handler{}, &callMember<C, M>);
    }
    /// Subscribes a callable until the returned connection ends.
    [[nodiscard]] Connection connect(Handler fn) {
        return connectEntry(nullptr, Key{}, std::move(fn), nullptr);
    }

    /// Subscribes a member function; the pair (object, function) is what unsubscribe matches.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    void subscribe(C* obj, M method) { add(obj, keyOf(method), Handler{}, &callMember<C, M>); }
    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    void unsubscribe(C* obj, M method) { removeLast(obj, keyOf(method)); }
    /// Subscribes a callable under a token (any address the caller owns).
    void subscribe(const void* token, Handler fn) { add(token, Key{}, std::move(fn), nullptr); }
    void unsubscribe(const void* token) { removeLast(token, Key{}); }

    void raise(Args... args) const {
        const auto snapshot = list_; // a reference count, not a copy of the list
        if (!snapshot) return;
        for (const Entry& e : *snapshot)
            if (e.member)
                e.member(e.owner, e.key, args...);
            else
                e.fn(args...);
    }
    /// Removes every handler whose owner is `token` (used when an owner goes away).
    void unsubscribeAll(const void* token) {
        if (!list_) return;
        std::erase_if(writable(), [&](const Entry& e) { return e.owner == token; });
    }
    void clear() { list_.reset(); }
    std::size_t count() const { return list_ ? list_->size() : 0; }
    bool empty() const { return count() == 0; }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    // A member function is called through `member` with the object and the function kept in the
    // entry itself: a function object holding both would outgrow std::function's own buffer and
    // allocate on every subscription.
    using MemberCall = void (*)(const void* owner, const Key& key, Args... args);
    struct Entry {
        const void* owner;
        Key key;
        Handler fn;
        MemberCall member = nullptr;
        std::uint64_t id = 0; // non-zero: held by a connection
    };
    template <class C, class M>
    static void callMember(const void* owner, const Key& key, Args... args) {
        M method;
        std::memcpy(&method, key.data(), sizeof(M));
        (static_cast<C*>(const_cast<void*>(owner))->*method)(args...);
    }
    // The list to change: this event's own when nothing else holds it, else a copy for this event,
    // so that a raise under way (or a copied event) keeps walking the list as it stood.
    std::vector<Entry>& writable() {
        if (!list_)
            list_ = std::make_shared<std::vector<Entry>>();
        else if (list_.use_count() > 1)
            list_ = std::make_shared<std::vector<Entry>>(*list_);
        return *list_;
    }
    struct Link final : detail::EventLink {
        explicit Link(Event* e) : event(e) {}
        void drop(std::uint64_t id) override { event->removeId(id); }
        bool holds(std::uint64_t id) const override {
            if (!event->list_) return false;
            for (const Entry& e : *event->list_)
                if (e.id == id) return true;
            return false;
        }
        Event* event;
    };
    template <class M>
    static Key keyOf(M m) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer wider than expected");
        Key k{};
        std::memcpy(k.data(), &m, sizeof(M));
        return k;
    }
    void add(const void* owner, Key key, Handler fn, MemberCall member, std::uint64_t id = 0) {
        writable().push_back({owner, key, std::move(fn), member, id});
    }
    Connection connectEntry(const void* owner, Key key, Handler fn, MemberCall member) {
        if (!link_) link_ = std::make_shared<Link>(this);
        const std::uint64_t id = ++nextId_;
        add(owner, key, std::move(fn), member, id);
        return Connection(link_, id);
    }
    void removeId(std::uint64_t id) {
        if (!list_) return;
        for (std::size_t i = 0; i < list_->size(); ++i)
            if ((*list_)[i].id == id) {
                std::vector<Entry>& list = writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    void removeLast(const void* owner, Key key) {
        if (!list_) return;
        for (auto i = list_->size(); i-- > 0;) {
            const Entry& e = (*list_)[i];
            if (e.owner == owner && e.key == key && e.id == 0) { // a connection's entry is its own
                std::vector<Entry>& list = writable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    std::shared_ptr<std::vector<Entry>> list_;
    std::shared_ptr<Link> link_; // created by the first connect; connections hold it weakly
    std::uint64_t nextId_ = 0;
};

} // namespace platform
