#pragma once
// Open subscriber lists. A raise calls every handler in subscription order over the list as it stood
// when the raise began: handlers that subscribe or unsubscribe during a raise count from the next one.
// Subscribing appends; unsubscribing removes the last matching entry. A raise allocates nothing.

#include <array>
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

    /// Subscribes a member function; the pair (object, function) is what unsubscribe matches.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    void subscribe(C* obj, M method) {
        add(obj, keyOf(method), [obj, method](Args... a) { (obj->*method)(a...); });
    }
    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    void unsubscribe(C* obj, M method) { removeLast(obj, keyOf(method)); }
    /// Subscribes a callable under a token (any address the caller owns).
    void subscribe(const void* token, Handler fn) { add(token, Key{}, std::move(fn)); }
    void unsubscribe(const void* token) { removeLast(token, Key{}); }

    void raise(Args... args) const {
        const auto snapshot = list_; // a reference count, not a copy of the list
        if (!snapshot) return;
        for (const Entry& e : *snapshot)
            e.fn(args...);
    }
    /// Removes every handler whose owner is `token` (used when an owner goes away).
    void unsubscribeAll(const void* token) {
        if (!list_) return;
        auto next = std::make_shared<std::vector<Entry>>(*list_);
        std::erase_if(*next, [&](const Entry& e) { return e.owner == token; });
        list_ = std::move(next);
    }
    void clear() { list_.reset(); }
    std::size_t count() const { return list_ ? list_->size() : 0; }
    bool empty() const { return count() == 0; }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        const void* owner;
        Key key;
        Handler fn;
    };
    template <class M>
    static Key keyOf(M m) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer wider than expected");
        Key k{};
        std::memcpy(k.data(), &m, sizeof(M));
        return k;
    }
    void add(const void* owner, Key key, Handler fn) {
        auto next =
            list_ ? std::make_shared<std::vector<Entry>>(*list_) : std::make_shared<std::vector<Entry>>();
        next->push_back({owner, key, std::move(fn)});
        list_ = std::move(next);
    }
    void removeLast(const void* owner, Key key) {
        if (!list_) return;
        for (auto i = list_->size(); i-- > 0;) {
            const Entry& e = (*list_)[i];
            if (e.owner == owner && e.key == key) {
                auto next = std::make_shared<std::vector<Entry>>(*list_);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                list_ = std::move(next);
                return;
            }
        }
    }
    std::shared_ptr<const std::vector<Entry>> list_;
};

} // namespace platform
