// The character controller's move: a capsule swept through the world in three legs (up by the
// step height, across, then down), sliding along whatever it meets. The sweeps use the capsule
// grown by the skin width, so the real capsule stays a skin away from what it rests against.
#include "platform/physics/bullet/Scene.hpp"

#include "platform/core/Engine.hpp"

#include <algorithm>
#include <cmath>

namespace platform::bullet {

namespace {

constexpr int kSlideIterations = 4;
constexpr float kMinMove = 1e-5f;
/// Sweeps look this much further than the move and stop this much short of a hit, so a capsule
/// resting against something still finds it.
constexpr float kContactGap = 2e-3f;
/// Normals pointing down more steeply than this mean the head touched something.
constexpr float kCeilingY = -0.05f;

const ObjectTag* tagOf(const btCollisionObject* o) {
    return static_cast<const ObjectTag*>(o->getUserPointer());
}

/// What a controller treats as solid: no triggers, not itself, only layers it meets.
bool blocks(const Scene& scene, const btCollisionObject* self, int layer, const btCollisionObject* obj) {
    if (obj == self) return false;
    const ObjectTag* tag = tagOf(obj);
    if (!tag || tag->kind == ObjectKind::Trigger) return false;
    if (tag->kind == ObjectKind::Body && tag->body->solids.empty()) return false;
    return scene.layersCollide(layer, tag->layer);
}

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const Scene& scene;
    const btCollisionObject* self;
    int layer;
    btVector3 direction;
    btVector3 normal{0, 0, 0};
    SweepCallback(const Scene& s, const btCollisionObject* o, int l, const btVector3& d)
        : scene(s), self(o), layer(l), direction(d) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocks(scene, self, layer, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() < 1e-8f) return m_closestHitFraction;
        n.normalize();
        // Surfaces the capsule moves along or away from do not stop it.
        if (n.dot(direction) > -1e-3f) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n;
        return r.m_hitFraction;
    }
};

struct GroundProbe : btCollisionWorld::RayResultCallback {
    const Scene& scene;
    const btCollisionObject* self;
    int layer;
    btVector3 normal{0, 0, 0};
    GroundProbe(const Scene& s, const btCollisionObject* o, int l) : scene(s), self(o), layer(l) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocks(scene, self, layer, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    const Scene& scene;
    const btCollisionObject* self;
    int layer;
    float deepest = 0;
    btVector3 push{0, 0, 0};
    PenetrationCallback(const Scene& s, const btCollisionObject* o, int l) : scene(s), self(o), layer(l) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocks(scene, self, layer, static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = cp.getDistance();
        if (d >= deepest) return 0;
        deepest = d;
        // Bullet's normal points from the second object towards the first.
        push = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
};

} // namespace

Scene::Sweep Scene::sweepCharacter(const ColliderRecord& r, const Vec3& from, const Vec3& to,
                                   const Vec3& direction) {
    SweepCallback cb(*this, r.object.get(), r.tag.layer, toBt(direction));
    const btTransform a(btQuaternion::getIdentity(), toBt(from)), b(btQuaternion::getIdentity(), toBt(to));
    world_->convexSweepTest(r.sweepShape.get(), a, b, cb);
    Sweep s;
    s.hit = cb.hasHit();
    s.fraction = cb.m_closestHitFraction;
    s.normal = toVec(cb.normal);
    return s;
}

Vec3 Scene::depenetrateCharacter(ColliderRecord& r, Vec3 position) {
    for (int i = 0; i < kSlideIterations; ++i) {
        r.object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(position)));
        PenetrationCallback cb(*this, r.object.get(), r.tag.layer);
        world_->contactTest(r.object.get(), cb);
        if (cb.deepest > -1e-4f) break;
        position += toVec(cb.push) * (-cb.deepest + 1e-4f);
    }
    return position;
}

bool Scene::isStepEdge(const ColliderRecord& r, const CharacterController& cc, const Vec3& position,
                       const Vec3& normal, const Leg& leg) {
    // Coming down after a step up onto the rounded edge of a ledge gives a steep normal; the edge is
    // a step when it is low enough and flat ground lies just beyond it.
    if (leg.lifted <= 0 || normal.y <= 0 || glm::length(leg.across) < kMinMove) return false;
    const Vec3 bottomCentre = position - Vec3(0, r.sweepSegment * 0.5f, 0);
    const Vec3 contact = bottomCentre - normal * r.sweepRadius;
    if (contact.y > leg.footY + cc.stepOffset + 1e-3f) return false;
    const Vec3 probe = contact + glm::normalize(leg.across) * 0.02f + Vec3(0, 0.05f, 0);
    GroundProbe cb(*this, r.object.get(), r.tag.layer);
    world_->rayTest(toBt(probe), toBt(probe - Vec3(0, 0.1f, 0)), cb);
    const float walkable = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * math::kDeg2Rad);
    return cb.hasHit() && cb.normal.normalized().y() >= walkable;
}

Vec3 Scene::slideCharacter(const ColliderRecord& r, const CharacterController& cc, Vec3 position, Vec3 motion,
                           const Leg& leg, std::uint32_t& flags) {
    const float walkable = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * math::kDeg2Rad);
    const Vec3 intended = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float len = glm::length(motion);
        if (len < kMinMove) break;
        const Vec3 dir = motion / len;
        const Sweep hit = sweepCharacter(r, position, position + dir * (len + kContactGap), dir);
        if (!hit.hit) {
            position += motion;
            break;
        }
        const float travel = std::clamp(hit.fraction * (len + kContactGap) - kContactGap, 0.0f, len);
        position += dir * travel;
        const Vec3 n = hit.normal;
        const bool ground =
            n.y >= walkable || (leg.vertical && motion.y < 0 && isStepEdge(r, cc, position, n, leg));
        if (ground)
            flags |= CharacterController::CollidedBelow;
        else if (n.y < kCeilingY)
            flags |= CharacterController::CollidedAbove;
        else
            flags |= CharacterController::CollidedSides;
        motion = dir * (len - travel);
        if (leg.vertical) {
            // Landing on ground or bumping the head ends the leg; a steep slope is slid down.
            if ((motion.y < 0 && ground) || (motion.y > 0 && n.y < 0)) break;
            motion -= n * glm::dot(motion, n);
        } else if (ground) {
            // Walkable slopes are climbed along their surface.
            motion -= n * glm::dot(motion, n);
        } else {
            // Walls and steep slopes are slid along as if upright, so they cannot be climbed.
            Vec3 wall(n.x, 0, n.z);
            if (glm::length(wall) < 1e-4f) break;
            wall = glm::normalize(wall);
            motion -= wall * glm::dot(motion, wall);
        }
        if (glm::dot(motion, intended) <= 0) break;
    }
    return position;
}

CharacterController::CollisionFlags Scene::moveCharacter(CharacterController& cc, const Vec3& displacement) {
    const float dt = engine_.time().frameDelta();
    Transform& t = cc.transform();
    // A controller added this frame gets its capsule here.
    prepareQueries();
    ColliderRecord* r = cc.record_;
    if (!r || !r->object) {
        // Outside the world there is nothing to meet.
        t.setPosition(t.position() + displacement);
        cc.velocity_ = dt > 0 ? displacement / dt : Vec3(0);
        cc.grounded_ = false;
        cc.flags_ = CharacterController::CollidedNone;
        return cc.flags_;
    }

    // The sweeping capsule: the controller's own, grown by the skin.
    const auto* own = static_cast<const btCapsuleShape*>(r->shape.get());
    const float radius = own->getRadius() + std::max(cc.skinWidth, 0.0f);
    const float segment = own->getHalfHeight() * 2.0f;
    if (!r->sweepShape || r->sweepRadius != radius || r->sweepSegment != segment) {
        r->sweepShape = std::make_unique<btCapsuleShape>(radius, segment);
        r->sweepRadius = radius;
        r->sweepSegment = segment;
    }

    const Vec3 start = ownObjectPose(*r).position;
    Vec3 position = depenetrateCharacter(*r, start);
    std::uint32_t flags = 0;
    Leg leg;
    leg.footY = start.y - segment * 0.5f - own->getRadius();
    leg.across = Vec3(displacement.x, 0, displacement.z);

    if (cc.grounded_ && cc.stepOffset > 0 && glm::length(leg.across) > kMinMove) {
        const Vec3 up(0, 1, 0);
        const Sweep hit = sweepCharacter(*r, position, position + up * (cc.stepOffset + kContactGap), up);
        leg.lifted = hit.hit ? std::clamp(hit.fraction * (cc.stepOffset + kContactGap) - kContactGap, 0.0f,
                                          cc.stepOffset)
                             : cc.stepOffset;
        position.y += leg.lifted;
    }
    position = slideCharacter(*r, cc, position, leg.across, leg, flags);
    leg.vertical = true;
    position = slideCharacter(*r, cc, position, Vec3(0, displacement.y - leg.lifted, 0), leg, flags);

    const Vec3 moved = position - start;
    t.setPosition(t.position() + moved);
    r->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(position)));
    world_->updateSingleAabb(r->object.get());
    r->versionSeen = t.version();

    cc.velocity_ = dt > 0 ? moved / dt : Vec3(0);
    cc.grounded_ = (flags & CharacterController::CollidedBelow) != 0;
    cc.flags_ = static_cast<CharacterController::CollisionFlags>(flags);
    return cc.flags_;
}

} // namespace platform::bullet
