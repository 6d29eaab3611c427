#pragma once
// A subscription that ends itself: `Event::connect` hands one back, and the handler stays on the
// event's list until the connection is ended, reassigned or destroyed. Held as a member of a
// component, it ends when the component is removed, so no unsubscribe has to mirror a subscribe.
// It never outlives its event's list: once the event is gone, ending it does nothing.

#include <cstdint>
#include <memory>
#include <utility>

namespace platform {

namespace detail {
// The event side of a connection; it expires with the event.
class EventLink {
public:
    virtual ~EventLink() = default;
    virtual void drop(std::uint64_t id) = 0;
    virtual bool holds(std::uint64_t id) const = 0;
};
} // namespace detail

class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<detail::EventLink> link, std::uint64_t id) : link_(std::move(link)), id_(id) {}
    Connection(Connection&& other) noexcept
        : link_(std::move(other.link_)), id_(std::exchange(other.id_, 0)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            link_ = std::move(other.link_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    /// Takes the handler off the event's list (from the next raise on, like any unsubscribe).
    void disconnect() {
        if (auto link = link_.lock()) link->drop(id_);
        link_.reset();
        id_ = 0;
    }
    /// Whether the handler is still on a live event's list.
    bool connected() const {
        auto link = link_.lock();
        return link && link->holds(id_);
    }

private:
    std::weak_ptr<detail::EventLink> link_;
    std::uint64_t id_ = 0;
};

} // namespace platform
