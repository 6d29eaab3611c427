// The character controller's move: a capsule swept through the world in three legs (up by the
// step height, across, then down), sliding along whatever it meets and keeping a skin-wide gap.
#include "platform/physics/bullet/Scene.hpp"

#include "platform/core/Engine.hpp"

#include <algorithm>
#include <cmath>

namespace platform::bullet {

namespace {

constexpr int kSlideIterations = 4;
constexpr float kMinMove = 1e-5f;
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
    world_->convexSweepTest(static_cast<const btConvexShape*>(r.shape.get()), a, b, cb);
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

Vec3 Scene::slideCharacter(const ColliderRecord& r, const CharacterController& cc, Vec3 position, Vec3 motion,
                           bool vertical, std::uint32_t& flags) {
    const float skin = std::max(cc.skinWidth, 1e-3f);
    const float walkable = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * math::kDeg2Rad);
    const Vec3 intended = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float len = glm::length(motion);
        if (len < kMinMove) break;
        const Vec3 dir = motion / len;
        // Look a skin further than the move, and stop a skin short of what is there.
        const Sweep hit = sweepCharacter(r, position, position + dir * (len + skin), dir);
        if (!hit.hit) {
            position += motion;
            break;
        }
        const float travel = std::clamp(hit.fraction * (len + skin) - skin, 0.0f, len);
        position += dir * travel;
        const Vec3 n = hit.normal;
        const bool ground = n.y >= walkable;
        if (ground)
            flags |= CharacterController::CollidedBelow;
        else if (n.y < kCeilingY)
            flags |= CharacterController::CollidedAbove;
        else
            flags |= CharacterController::CollidedSides;
        motion = dir * (len - travel);
        if (vertical) {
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
    ColliderRecord* r = cc.record_;
    if (!r || !r->object) {
        // Outside the world there is nothing to meet.
        t.setPosition(t.position() + displacement);
        cc.velocity_ = dt > 0 ? displacement / dt : Vec3(0);
        cc.grounded_ = false;
        cc.flags_ = CharacterController::CollidedNone;
        return cc.flags_;
    }
    prepareQueries();
    const Vec3 start = ownObjectPose(*r).position;
    Vec3 position = depenetrateCharacter(*r, start);
    std::uint32_t flags = 0;

    const Vec3 across(displacement.x, 0, displacement.z);
    float lifted = 0;
    if (cc.grounded_ && cc.stepOffset > 0 && glm::length(across) > kMinMove) {
        const float skin = std::max(cc.skinWidth, 1e-3f);
        const Vec3 up(0, 1, 0);
        const Sweep hit = sweepCharacter(*r, position, position + up * (cc.stepOffset + skin), up);
        lifted = hit.hit ? std::clamp(hit.fraction * (cc.stepOffset + skin) - skin, 0.0f, cc.stepOffset)
                         : cc.stepOffset;
        position.y += lifted;
    }
    position = slideCharacter(*r, cc, position, across, false, flags);
    std::uint32_t verticalFlags = 0;
    position = slideCharacter(*r, cc, position, Vec3(0, displacement.y - lifted, 0), true, verticalFlags);
    flags |= verticalFlags;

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
