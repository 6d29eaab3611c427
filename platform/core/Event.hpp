#pragma once
// Open subscriber lists. A raise calls every handler in subscription order over the list as it stood
// when the raise began: handlers that subscribe or unsubscribe during a raise count from the next one.
// Subscribing appends; unsubscribing removes the last matching entry. A raise allocates nothing, and
// neither do subscribing and unsubscribing a member function once the list has grown, during a raise
// as well as outside one: a raise walks the list in place, entries taken off meanwhile are only
// marked and leave when the last raise is over, and the list is copied only when it has to grow
// under a raise (or is shared with a copy of the event).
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
        // Held for the walk: a handler may end this event, or give it another list.
        const std::shared_ptr<List> held = list_;
        if (!held) return;
        List& list = *held;
        // Entries appended from here on lie past `n`; entries marked from here on carry a later stamp.
        const std::size_t n = list.entries.size();
        const std::uint64_t began = list.changes;
        ++list.walks;
        const struct Leave {
            List& list;
            ~Leave() {
                if (--list.walks == 0 && list.marked > 0) list.sweep();
            }
        } leave{list};
        for (std::size_t i = 0; i < n; ++i) {
            const Entry& e = list.entries[i];
            if (e.removedAt != 0 && e.removedAt <= began) continue;
            if (e.member)
                e.member(e.owner, e.key, args...);
            else
                e.fn(args...);
        }
    }
    /// Removes every handler whose owner is `token` (used when an owner goes away).
    void unsubscribeAll(const void* token) {
        if (!list_) return;
        if (!ownsList()) copyList();
        for (std::size_t i = list_->entries.size(); i-- > 0;) {
            const Entry& e = list_->entries[i];
            if (e.removedAt == 0 && e.owner == token) removeAt(i);
        }
    }
    void clear() { list_.reset(); }
    std::size_t count() const { return list_ ? list_->entries.size() - list_->marked : 0; }
    bool empty() const { return count() == 0; }
    /// Makes room for `subscribers` entries and the connections' link now, ahead of subscriptions
    /// made in play (an object shown from a pool filled at load).
    void reserve(std::size_t subscribers) {
        if (!link_) link_ = std::make_shared<Link>(this);
        if (!list_) list_ = std::make_shared<List>();
        if (list_->walks == 0 && list_.use_count() == 1) list_->entries.reserve(subscribers);
    }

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
        std::uint64_t id = 0;        // non-zero: held by a connection
        std::uint64_t removedAt = 0; // non-zero: taken off under a raise, at this change
    };
    struct List {
        std::vector<Entry> entries;
        std::uint64_t changes = 0; // stamps of entries taken off while raises walk the list
        std::size_t marked = 0;    // entries taken off, still in place for the raises under way
        int walks = 0;             // raises walking the list now
        void sweep() {
            std::erase_if(entries, [](const Entry& e) { return e.removedAt != 0; });
            marked = 0;
        }
    };
    template <class C, class M>
    static void callMember(const void* owner, const Key& key, Args... args) {
        M method;
        std::memcpy(&method, key.data(), sizeof(M));
        (static_cast<C*>(const_cast<void*>(owner))->*method)(args...);
    }
    // Whether the list may change in place: it is this event's alone, raises under way aside (each
    // holds it once).
    bool ownsList() const { return list_.use_count() == 1 + list_->walks; }
    // A list of this event's own, with the live entries of the one it had and room for one more.
    void copyList() {
        auto copy = std::make_shared<List>();
        copy->entries.reserve(2 * list_->entries.size() + 1);
        for (const Entry& e : list_->entries)
            if (e.removedAt == 0) copy->entries.push_back(e);
        list_ = std::move(copy);
    }
    struct Link final : detail::EventLink {
        explicit Link(Event* e) : event(e) {}
        void drop(std::uint64_t id) override { event->removeId(id); }
        bool holds(std::uint64_t id) const override {
            if (!event->list_) return false;
            for (const Entry& e : event->list_->entries)
                if (e.id == id && e.removedAt == 0) return true;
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
        if (!list_)
            list_ = std::make_shared<List>();
        else if (!ownsList() || (list_->walks > 0 && list_->entries.size() == list_->entries.capacity()))
            copyList(); // growing in place would move the entries a raise is walking
        list_->entries.push_back({owner, key, std::move(fn), member, id});
    }
    Connection connectEntry(const void* owner, Key key, Handler fn, MemberCall member) {
        if (!link_) link_ = std::make_shared<Link>(this);
        const std::uint64_t id = ++nextId_;
        add(owner, key, std::move(fn), member, id);
        return Connection(link_, id);
    }
    // Takes a live entry off: at once when no raise walks the list, else by marking it.
    void removeAt(std::size_t i) {
        if (!ownsList()) {
            // Shared with a copy of this event: the copy keeps it, this event's own list does not.
            const Entry* gone = &list_->entries[i];
            auto copy = std::make_shared<List>();
            copy->entries.reserve(list_->entries.size());
            for (const Entry& e : list_->entries)
                if (e.removedAt == 0 && &e != gone) copy->entries.push_back(e);
            list_ = std::move(copy);
            return;
        }
        List& list = *list_;
        if (list.walks == 0) {
            list.entries.erase(list.entries.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
        list.entries[i].removedAt = ++list.changes;
        ++list.marked;
    }
    void removeId(std::uint64_t id) {
        if (!list_) return;
        for (std::size_t i = 0; i < list_->entries.size(); ++i) {
            const Entry& e = list_->entries[i];
            if (e.id == id && e.removedAt == 0) {
                removeAt(i);
                return;
            }
        }
    }
    void removeLast(const void* owner, Key key) {
        if (!list_) return;
        for (auto i = list_->entries.size(); i-- > 0;) {
            const Entry& e = list_->entries[i];
            // A connection's entry is its own.
            if (e.removedAt == 0 && e.owner == owner && e.key == key && e.id == 0) {
                removeAt(i);
                return;
            }
        }
    }
    std::shared_ptr<List> list_;
    std::shared_ptr<Link> link_; // created by the first connect; connections hold it weakly
    std::uint64_t nextId_ = 0;
};

} // namespace platform
