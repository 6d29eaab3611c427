/*
 * Turns the contacts of a simulation step into enter callbacks by finding the touching pairs that
 * were not touching a step before. A manifold has to pass through label first, since collect takes
 * a pair's identity from the companion ids alone. collect compares sorted keys with the previous
 * set and has queue store an event for a new pair. dispatch must run before the next collect,
 * which empties the event list.
 */
#include "platform/physics/bullet/ContactTracker.hpp"

#include "platform/core/Engine.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/bullet/Records.hpp"

#include <algorithm>

namespace platform::bullet {

namespace {

const ObjectTag* tagOf(const btCollisionObject* o) {
    return static_cast<const ObjectTag*>(o->getUserPointer());
}

bool touching(const btPersistentManifold& m) {
    for (int i = 0; i < m.getNumContacts(); ++i)
        if (m.getContactPoint(i).getDistance() <= ContactTracker::kTouchDistance) return true;
    return false;
}

Handle bodyHandleOf(const ObjectTag& tag) {
    return tag.body ? tag.body->rb->handle() : Handle{};
}

} // namespace

// Both tags must exist and one side must have a body or controller. Otherwise both ids become
// zero, so collect passes the manifold over and queue can follow the tags without a null check.
void ContactTracker::label(btPersistentManifold& m) {
    const ObjectTag* a = tagOf(m.getBody0());
    const ObjectTag* b = tagOf(m.getBody1());
    const bool reports = a && b && (a->hasBodyOrController() || b->hasBodyOrController());
    m.m_companionIdA = reports ? static_cast<int>(a->id) : 0;
    m.m_companionIdB = reports ? static_cast<int>(b->id) : 0;
}

void ContactTracker::collect(btDispatcher& dispatcher, bool changed) {
    // before_ and lastOrder_ are left alone here, so the next changed step still compares against
    // the right set.
    if (!changed) {
        events_.clear();
        points_.clear();
        return;
    }
    now_.clear();
    const int n = dispatcher.getNumManifolds();
    // A manifold is large: its point count and bodies sit at its end, its first distance near its
    // start. Both lines are fetched some manifolds ahead, so the waits for them overlap.
    constexpr int kAhead = 8;
    for (int i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            const btPersistentManifold* ahead = dispatcher.getManifoldByIndexInternal(i + kAhead);
            __builtin_prefetch(&ahead->getContactPoint(0));
            __builtin_prefetch(&ahead->getContactPoint(MANIFOLD_CACHE_SIZE - 1) + 1);
        }
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if (m->m_companionIdA == 0 || !touching(*m)) continue;
        const auto a = static_cast<std::uint32_t>(m->m_companionIdA);
        const auto b = static_cast<std::uint32_t>(m->m_companionIdB);
        // Ordering the ids gives the same key whichever body Bullet put first: ids 7 and 3 give
        // 0x0000000300000007. The halves are 64 bits wide so that the shift keeps the lower id.
        const std::uint64_t lo = std::min(a, b), hi = std::max(a, b);
        now_.push_back({lo << 32 | hi, m});
    }
    // The same touching pairs in the same order as last step (a world at rest): nothing began.
    bool same = now_.size() == lastOrder_.size();
    // Unsorted keys are compared, repeats included, so a world at rest skips the sort. A mere
    // change of order fails the test, but the full pass below then finds nothing new.
    for (std::size_t i = 0; same && i < now_.size(); ++i)
        same = now_[i].key == lastOrder_[i];
    if (same) {
        events_.clear();
        points_.clear();
        return;
    }
    lastOrder_.clear();
    for (const Entry& e : now_)
        lastOrder_.push_back(e.key);
    std::sort(now_.begin(), now_.end());

    events_.clear();
    points_.clear();
    keys_.clear();
    std::size_t old = 0;
    // Walks two sorted lists side by side, taking a run of equal keys as one pair, since two
    // objects can share several manifolds. With before_ at 5, 9 and now_ at 5, 7, 7, 9, only 7 is
    // queued, once, with both its entries.
    for (std::size_t i = 0; i < now_.size();) {
        std::size_t j = i + 1;
        while (j < now_.size() && now_[j].key == now_[i].key)
            ++j;
        const std::uint64_t key = now_[i].key;
        while (old < before_.size() && before_[old] < key)
            ++old;
        if (old >= before_.size() || before_[old] != key) queue(now_.data() + i, now_.data() + j);
        keys_.push_back(key);
        i = j;
    }
    before_.swap(keys_);
}

void ContactTracker::queue(const Entry* begin, const Entry* end) {
    const btPersistentManifold& first = *begin->manifold;
    const ObjectTag* t0 = tagOf(first.getBody0());
    const ObjectTag* t1 = tagOf(first.getBody1());
    // Side A is the one with the lower id, so the order of delivery does not depend on Bullet's.
    const ObjectTag* a = t0->id < t1->id ? t0 : t1;
    const ObjectTag* b = a == t0 ? t1 : t0;
    const btCollisionObject* objectA = a == t0 ? first.getBody0() : first.getBody1();

    // The first touching point supplies the indices by which colliderOf picks the two colliders;
    // they swap when side A is Bullet's body 1.
    int childA = -1, childB = -1;
    for (int i = 0; i < first.getNumContacts(); ++i) {
        const btManifoldPoint& p = first.getContactPoint(i);
        if (p.getDistance() > kTouchDistance) continue;
        const bool aIs0 = first.getBody0() == objectA;
        childA = aIs0 ? p.m_index0 : p.m_index1;
        childB = aIs0 ? p.m_index1 : p.m_index0;
        break;
    }
    Collider* ca = colliderOf(*a, childA);
    Collider* cb = colliderOf(*b, childB);
    if (!ca || !cb) return;

    Event e{};
    // A trigger or a character on either side makes this a trigger event, which carries no points.
    e.trigger = a->kind == ObjectKind::Trigger || b->kind == ObjectKind::Trigger ||
                a->kind == ObjectKind::Character || b->kind == ObjectKind::Character;
    e.colliderA = ca->handle();
    e.colliderB = cb->handle();
    e.bodyA = bodyHandleOf(*a);
    e.bodyB = bodyHandleOf(*b);
    e.firstPoint = static_cast<std::uint32_t>(points_.size());
    if (!e.trigger) {
        for (const Entry* it = begin; it != end; ++it) {
            const btPersistentManifold& m = *it->manifold;
            // Manifolds of one pair may list the bodies in opposite order, so the sign is worked
            // out per manifold to keep stored normals pointing from B to A.
            const float sign = m.getBody0() == objectA ? 1.0f : -1.0f;
            for (int i = 0; i < m.getNumContacts(); ++i) {
                const btManifoldPoint& p = m.getContactPoint(i);
                if (p.getDistance() > kTouchDistance) continue;
                const btVector3 mid = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f;
                // Bullet's normal points from body 1 towards body 0.
                points_.push_back({toVec(mid), toVec(p.m_normalWorldOnB) * sign, p.getDistance()});
            }
        }
    }
    e.pointCount = static_cast<std::uint32_t>(points_.size()) - e.firstPoint;
    events_.push_back(e);
}

void ContactTracker::dispatch(Engine& engine) {
    for (std::size_t i = 0; i < events_.size(); ++i) {
        // Copied, so the fields stay valid if a callback alters events_.
        const Event e = events_[i];
        auto* ca = static_cast<Collider*>(engine.resolveComponent(e.colliderA));
        auto* cb = static_cast<Collider*>(engine.resolveComponent(e.colliderB));
        if (!ca || !cb) continue;
        // Who hears it: each collider's object and, when different, its body's object.
        Handle receiversA[2] = {ca->gameObject().handle(), {}};
        Handle receiversB[2] = {cb->gameObject().handle(), {}};
        // The second slot stays empty when the body sits on the collider's own object, so that
        // object is not told twice.
        if (Component* r = engine.resolveComponent(e.bodyA); r && &r->gameObject() != &ca->gameObject())
            receiversA[1] = r->gameObject().handle();
        if (Component* r = engine.resolveComponent(e.bodyB); r && &r->gameObject() != &cb->gameObject())
            receiversB[1] = r->gameObject().handle();
        if (e.trigger) {
            for (Handle h : receiversA)
                tellTrigger(engine, h, e.colliderB);
            for (Handle h : receiversB)
                tellTrigger(engine, h, e.colliderA);
        } else {
            // Side A gets the normals as stored and side B gets them flipped, so for both they
            // point towards the receiver. collision_ is shared, hence filled anew before the
            // second side is told.
            fillCollision(engine, e.colliderB, e.bodyB, e, 1.0f);
            for (Handle h : receiversA)
                tellContact(engine, h);
            fillCollision(engine, e.colliderA, e.bodyA, e, -1.0f);
            for (Handle h : receiversB)
                tellContact(engine, h);
        }
    }
    events_.clear();
}

void ContactTracker::fillCollision(Engine& engine, Handle collider, Handle body, const Event& e, float sign) {
    auto* c = static_cast<Collider*>(engine.resolveComponent(collider));
    auto* rb = static_cast<Rigidbody*>(engine.resolveComponent(body));
    collision_.collider = c;
    collision_.rigidbody = rb;
    // A collider that belongs to a body reports the body's object rather than its own.
    collision_.gameObject = rb ? &rb->gameObject() : c ? &c->gameObject() : nullptr;
    collision_.contacts.clear();
    for (std::uint32_t i = 0; i < e.pointCount; ++i) {
        ContactPoint p = points_[e.firstPoint + i];
        p.normal *= sign;
        collision_.contacts.push_back(p);
    }
}

void ContactTracker::tellTrigger(Engine& engine, Handle receiverObject, Handle other) {
    if (receiverObject.empty()) return;
    // The receiver is resolved again for each component and walked by index, as a callback may
    // destroy or deactivate it or change its component list.
    for (std::size_t i = 0;; ++i) {
        GameObject* o = engine.resolve(receiverObject);
        if (!o || !o->activeInHierarchy() || i >= o->components().size()) return;
        Component* c = o->components()[i].get();
        if (!c || c->isRemovalPending()) continue;
        auto* listener = dynamic_cast<TriggerListener*>(c);
        if (!listener) continue;
        // An earlier listener may have destroyed the other collider; the remaining ones then hear
        // nothing.
        auto* otherCollider = static_cast<Collider*>(engine.resolveComponent(other));
        if (!otherCollider) return;
        listener->onTriggerEnter(*otherCollider);
    }
}

void ContactTracker::tellContact(Engine& engine, Handle receiverObject) {
    if (receiverObject.empty() || !collision_.collider) return;
    const Handle other = collision_.collider->handle();
    for (std::size_t i = 0;; ++i) {
        GameObject* o = engine.resolve(receiverObject);
        if (!o || !o->activeInHierarchy() || i >= o->components().size()) return;
        Component* c = o->components()[i].get();
        if (!c || c->isRemovalPending()) continue;
        auto* listener = dynamic_cast<ContactListener*>(c);
        if (!listener) continue;
        // collision_ holds a raw collider pointer, so the handle taken before the loop is checked
        // ahead of each call.
        if (!engine.resolveComponent(other)) return;
        listener->onCollisionEnter(collision_);
    }
}

} // namespace platform::bullet
