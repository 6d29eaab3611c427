// Ray casts and sphere overlaps against the live world.
#include "platform/physics/bullet/Scene.hpp"

#include "platform/core/GameObject.hpp"

#include <algorithm>
#include <cmath>

namespace platform::bullet {

namespace {

const ObjectTag* tagOf(const btCollisionObject* o) {
    return static_cast<const ObjectTag*>(o->getUserPointer());
}

// A layer is tested by its own bit: mask 0b1010 lets in layers 1 and 3. The shift needs a layer
// from 0 to 31.
bool inMask(std::uint32_t mask, const Collider& c) {
    return (mask >> c.gameObject().layer()) & 1u;
}

/// Object-level filter shared by the queries; a compound body's children are checked per hit.
bool wanted(const btBroadphaseProxy* proxy, std::uint32_t mask, bool hitTriggers) {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ObjectTag* tag = tagOf(obj);
    if (!tag) return false;
    if (tag->kind == ObjectKind::Trigger && !hitTriggers) return false;
    // The colliders of one body can sit on different layers, so the mask cannot be settled here. A
    // body with at least one solid passes, and addSingleResult then tests the layer of the
    // collider that was hit.
    if (tag->kind == ObjectKind::Body) return !tag->body->solids.empty();
    return tag->collider && inMask(mask, *tag->collider->collider);
}

// Keeps the nearest accepted hit of one ray. Returning m_closestHitFraction unchanged refuses a
// hit without shortening the ray, so a collider behind the refused one can still be found.
struct RayCallback : btCollisionWorld::RayResultCallback {
    std::uint32_t mask;
    bool hitTriggers;
    Collider* hit = nullptr;
    btVector3 normal{0, 0, 0};
    RayCallback(std::uint32_t m, bool t) : mask(m), hitTriggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return wanted(proxy, mask, hitTriggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const ObjectTag* tag = tagOf(r.m_collisionObject);
        // For a compound, Bullet passes the child's index in m_triangleIndex; -1 stands for a hit
        // that came without shape info.
        Collider* c = colliderOf(*tag, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        if (!c || !inMask(mask, *c)) return m_closestHitFraction;
        // Bullet may give the normal in the object's own space, and the object's basis then turns
        // it into world space.
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A ray that starts inside a shape does not hit it.
        if (r.m_hitFraction <= 0 || n.length2() < 1e-8f) return m_closestHitFraction;
        // Shortening the ray makes Bullet skip hits farther than this one, so the last accepted
        // hit is the nearest: after 0.6, a hit at 0.3 replaces it.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = n.normalized();
        return r.m_hitFraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query;
    std::uint32_t mask;
    bool hitTriggers;
    std::vector<Collider*>* out;
    std::size_t count = 0;
    OverlapCallback(const btCollisionObject* q, std::uint32_t m, bool t, std::vector<Collider*>* o)
        : query(q), mask(m), hitTriggers(t), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return wanted(proxy, mask, hitTriggers); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // contactTest can report pairs that are close but apart; a gap above 0.0001 does not count
        // as an overlap.
        if (cp.getDistance() > 1e-4f) return 0;
        // Bullet may pass the pair in either order, so the tag and the child index must both come
        // from the side that is not the query.
        const bool queryFirst = w0->getCollisionObject() == query;
        const ObjectTag* tag = tagOf(queryFirst ? w1->getCollisionObject() : w0->getCollisionObject());
        if (!tag) return 0;
        Collider* c = colliderOf(*tag, queryFirst ? index1 : index0);
        if (!c || !inMask(mask, *c)) return 0;
        if (out) {
            // Several contact points or children can lead to the same collider, which is listed
            // once.
            if (std::find(out->begin(), out->end(), c) != out->end()) return 0;
            out->push_back(c);
        }
        ++count;
        return 0;
    }
};

} // namespace

bool Scene::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& out,
                    std::uint32_t layerMask, bool hitTriggers) {
    const float len = glm::length(direction);
    // The negated test refuses a NaN distance too. A refusal leaves `out` untouched, as does a
    // miss.
    if (len < 1e-8f || !(maxDistance > 0)) return false;
    prepareQueries();
    // An endless ray is as long as any world this engine will hold.
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    const Vec3 dir = direction / len;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    RayCallback cb(layerMask, hitTriggers);
    world_->rayTest(from, to, cb);
    if (!cb.hit) return false;
    out.collider = cb.hit;
    // The fraction is a share of the reach: 0.25 of a reach of 20 gives a distance of 5.
    out.distance = cb.m_closestHitFraction * reach;
    out.point = origin + dir * out.distance;
    out.normal = toVec(cb.normal);
    return true;
}

std::size_t Scene::overlapSphere(const Vec3& center, float radius, std::vector<Collider*>* out,
                                 std::uint32_t layerMask, bool hitTriggers) {
    // Cleared ahead of the radius test, so a negative or NaN radius gives an empty list and not an
    // earlier call's results.
    if (out) out->clear();
    if (!(radius >= 0)) return 0;
    prepareQueries();
    // The sphere and the query object are members rewritten by each call, so two overlaps on one
    // scene must not run at once. A zero radius is raised to 0.0001.
    querySphere_.setUnscaledRadius(std::max(radius, 1e-4f));
    queryObject_.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCallback cb(&queryObject_, layerMask, hitTriggers, out);
    world_->contactTest(&queryObject_, cb);
    return out ? out->size() : cb.count;
}

} // namespace platform::bullet
