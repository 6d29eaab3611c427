#pragma once
// Finds the pairs that began touching in a step by comparing the touching pairs of this step with
// those of the last one, and delivers trigger-entry and first-contact callbacks for them. Events are
// collected first and delivered afterwards, through handles, so callbacks may change the world.

#include "platform/core/Handle.hpp"
#include "platform/physics/PhysicsListeners.hpp"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace platform {
class Engine;
}

namespace platform::bullet {

struct ObjectTag;

class ContactTracker {
public:
    /// Manifold points closer than this count as touching.
    static constexpr float kTouchDistance = 0.01f;

    /// Reads the manifolds of the step just simulated; queues events for pairs new since the last.
    /// `changed` false says no manifold was made, released, emptied or refreshed since the last
    /// collect: the touching pairs are last step's, in last step's order.
    void collect(btDispatcher& dispatcher, bool changed = true);
    /// Delivers the queued events.
    void dispatch(Engine& engine);
    std::size_t touchingPairs() const { return before_.size(); }
    /// Room for so many touching pairs, and a first contact of each, at once.
    void reserve(std::size_t pairs);
    /// The keys of the touching pairs (the two ids, lower one high), in order.
    const std::vector<std::uint64_t>& touchingKeys() const { return before_; }
    /// Writes the pair's key halves into a new manifold's companion ids, which Bullet leaves to its
    /// users: the tracker then reads a manifold without following it to its objects. Zero marks a
    /// pair that reports nothing (no body or controller on either side).
    static void label(btPersistentManifold& m);

private:
    struct Entry {
        std::uint64_t key;
        const btPersistentManifold* manifold;
        bool operator<(const Entry& o) const { return key < o.key; }
    };
    struct Event {
        bool trigger;
        Handle colliderA, colliderB;
        Handle bodyA, bodyB;
        std::uint32_t firstPoint, pointCount; // normals point from B towards A
    };
    void queue(const Entry* begin, const Entry* end);
    void tellTrigger(Engine& engine, Handle receiverObject, Handle other);
    void tellContact(Engine& engine, Handle receiverObject);
    void fillCollision(Engine& engine, Handle collider, Handle body, const Event& e, float sign);

    std::vector<Entry> now_;
    std::vector<std::uint64_t> before_;
    /// The keys of last step's touching pairs in the dispatcher's order, before sorting.
    std::vector<std::uint64_t> lastOrder_;
    std::vector<std::uint64_t> keys_;
    std::vector<Event> events_;
    std::vector<ContactPoint> points_;
    Collision collision_;
};

} // namespace platform::bullet
