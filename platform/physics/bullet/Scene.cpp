#include "platform/physics/bullet/Scene.hpp"

#include "platform/core/Assert.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/PhysicsListeners.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/physics/bullet/Memory.hpp"
#include "platform/physics/bullet/Shapes.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <typeinfo>
#include <utility>

namespace platform::bullet {

namespace {

// Before main, so before any Bullet object: a block must go back to the allocator it came from.
[[maybe_unused]] const bool kFreedMemoryKept = (keepFreedMemory(), true);

constexpr int kCollisionFlagsTrigger = btCollisionObject::CF_NO_CONTACT_RESPONSE;

/// Bullet damps by (1 - d)^dt each step; drag means 1 / (1 + drag * dt) per step.
float dampingFor(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

bool nearlySame(const Pose& a, const Pose& b) {
    return glm::length(a.position - b.position) < 1e-5f &&
           std::abs(glm::dot(a.rotation, b.rotation)) > 1.0f - 1e-6f;
}

Pose worldPose(const Transform& t) {
    return {t.position(), t.rotation()};
}

template <class T>
void eraseValue(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

/// Whether a is a kinematic body riding below the dynamic body b in the hierarchy.
bool ridesOn(const btCollisionObject* a, const btCollisionObject* b) {
    // The flags are on the objects at hand; the records are only looked at for such a pair.
    if (!a->isKinematicObject() || b->isStaticOrKinematicObject()) return false;
    const auto* ta = static_cast<const ObjectTag*>(a->getUserPointer());
    const auto* tb = static_cast<const ObjectTag*>(b->getUserPointer());
    if (!ta || !tb || ta->kind != ObjectKind::Body || tb->kind != ObjectKind::Body) return false;
    for (const GameObject* o = ta->body->object->parent(); o; o = o->parent())
        if (o == tb->body->object) return true;
    return false;
}

} // namespace

/// A kinematic body carried by a dynamic one follows every push it gives it, and sweeps with the
/// speed that push caused, so it would drive its carrier ever faster. Such pairs still meet and
/// report their contacts; the solver just never sees them.
///
/// It also notes whether any manifold may have changed since the pair tracker last read them: a
/// manifold changes only when it is made, released or emptied, or when its pair gets a narrowphase.
/// A world at rest gives none of these, and the tracker need not read its manifolds at all.
class Dispatcher final : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsResponse(a, b) && !ridesOn(a, b) && !ridesOn(b, a);
    }
    btPersistentManifold* getNewManifold(const btCollisionObject* a, const btCollisionObject* b) override {
        manifoldsChanged_ = true;
        btPersistentManifold* m = btCollisionDispatcher::getNewManifold(a, b);
        ContactTracker::label(*m);
        return m;
    }
    void releaseManifold(btPersistentManifold* m) override {
        manifoldsChanged_ = true;
        btCollisionDispatcher::releaseManifold(m);
    }
    void clearManifold(btPersistentManifold* m) override {
        manifoldsChanged_ = true;
        btCollisionDispatcher::clearManifold(m);
    }
    void noteManifoldsChanged() { manifoldsChanged_ = true; }
    /// Whether anything may have changed a manifold since the last call.
    bool takeManifoldsChanged() { return std::exchange(manifoldsChanged_, false); }

private:
    bool manifoldsChanged_ = true;
};

namespace {

ColliderKind kindOf(const Collider& c) {
    const std::type_info& t = typeid(c);
    if (t == typeid(BoxCollider)) return ColliderKind::Box;
    if (t == typeid(SphereCollider)) return ColliderKind::Sphere;
    if (t == typeid(CapsuleCollider)) return ColliderKind::Capsule;
    if (t == typeid(CharacterController)) return ColliderKind::Controller;
    return ColliderKind::Other;
}

/// Whether the collider still has the shape its record was built from. The record's shape came
/// from this very collider, so a kind of the engine's own needs only its own fields compared (the
/// rest hold that kind's defaults), read straight from the component.
bool hasShape(const ColliderRecord& r) {
    const Collider& c = *r.collider;
    const ColliderShape& s = r.shapeSeen;
    switch (r.kind) {
    case ColliderKind::Box: {
        const auto& box = static_cast<const BoxCollider&>(c);
        return box.center == s.center && box.size == s.size;
    }
    case ColliderKind::Sphere: {
        const auto& sphere = static_cast<const SphereCollider&>(c);
        return sphere.center == s.center && sphere.radius == s.radius;
    }
    case ColliderKind::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(c);
        return capsule.center == s.center && capsule.radius == s.radius && capsule.height == s.height &&
               capsule.direction == s.direction;
    }
    case ColliderKind::Controller: {
        const auto& controller = static_cast<const CharacterController&>(c);
        return controller.center == s.center && controller.radius == s.radius &&
               controller.height == s.height;
    }
    case ColliderKind::Other:
        break;
    }
    return c.hasShape(s);
}

/// Whether a component of the object hears first contacts. The answer is kept with the tag and
/// read again only when the object's component list changed.
bool hasContactListener(const GameObject& o, ObjectTag::Listeners& seen) {
    const auto& components = o.components();
    const auto count = static_cast<std::uint32_t>(components.size());
    const std::uint32_t last = count && components.back() ? components.back()->handle().serial : 0;
    if (last != 0 && count == seen.count && last == seen.lastSerial) return seen.heard;
    bool heard = false;
    for (const auto& c : components)
        if (c && dynamic_cast<const ContactListener*>(c.get())) heard = true;
    seen = {count, last, heard};
    return heard;
}

/// Whether anyone hears the first contacts of a solid thing (the objects the contact tracker tells:
/// each collider's object and its body's object). A body with colliders on child objects is taken
/// as heard rather than have every child looked at.
bool contactsHeard(ObjectTag& tag) {
    switch (tag.kind) {
    case ObjectKind::Body:
        return tag.body->membersOnChildren || hasContactListener(*tag.body->object, tag.listeners);
    case ObjectKind::Static:
        return hasContactListener(tag.collider->collider->gameObject(), tag.listeners);
    case ObjectKind::Trigger:
    case ObjectKind::Character:
        break;
    }
    return true;
}

/// Spare records kept at most; more than a pool of projectiles or a crowd's churn needs.
constexpr std::size_t kSpareRecords = 1024;

/// Builds a Bullet object afresh in memory it already had.
template <class T, class... A>
void remake(std::unique_ptr<T>& p, A&&... args) {
    T* memory = p.release();
    memory->~T();
    p.reset(new (memory) T(std::forward<A>(args)...));
}

} // namespace

Scene::Scene(Engine& engine, PhysicsWorld& owner) : engine_(engine), owner_(owner) {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<Dispatcher>(config_.get());
    // Kinematic and static pairs are wanted (landing on a platform), so Bullet's note about them is noise.
    dispatcher_->setDispatcherFlags(dispatcher_->getDispatcherFlags() |
                                    btCollisionDispatcher::CD_STATIC_STATIC_REPORTED);
    dispatcher_->setNearCallback(&Scene::nearCallback);
    broadphase_ = std::make_unique<Broadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get());
    world_->setGravity(btVector3(0, 0, 0)); // every body carries its own gravity
    // Static colliders are many and rarely move; the ones that do are updated one by one.
    world_->setForceUpdateAllAabbs(false);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(this);
    queryObject_.setCollisionShape(&querySphere_);
    for (auto& row : layerRows_)
        row = kAllLayers;
}

Scene::~Scene() {
    for (auto& c : colliders_) {
        destroyOwnObject(*c);
        c->collider->record_ = nullptr;
    }
    for (auto& b : bodies_) {
        if (b->inWorld) world_->removeRigidBody(b->body.get());
        b->rb->record_ = nullptr;
    }
    colliders_.clear();
    bodies_.clear();
}

// ---- Filtering -------------------------------------------------------------------------------------

void Scene::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        log::warning("setLayerCollision: layers are 0 to 31, got " + std::to_string(a) + " and " +
                     std::to_string(b));
        return;
    }
    const std::uint32_t before = layerRows_[a];
    if (collide) {
        layerRows_[a] |= 1u << b;
        layerRows_[b] |= 1u << a;
    } else {
        layerRows_[a] &= ~(1u << b);
        layerRows_[b] &= ~(1u << a);
    }
    if (layerRows_[a] == before) return;
    refilterAll_ = true;
    // The proxies carry their layers' rows for the pair filter, which must read the new ones
    // from now on, as the records' layers do.
    for (auto& b : bodies_)
        if (b->inWorld) b->body->getBroadphaseHandle()->m_collisionFilterMask = layerMask(b->tag.layer);
    for (ColliderRecord* c : ownObjects_)
        c->object->getBroadphaseHandle()->m_collisionFilterMask = layerMask(c->tag.layer);
}

bool Scene::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (layerRows_[a] >> b) & 1u;
}

bool Scene::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    // Layers first, from the proxies themselves (each carries its layer's bit and row): most of
    // the boxes a moving one meets are turned away here without a look at either object.
    if (!layersMeet(*p0, *p1)) return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const auto* a = static_cast<const ObjectTag*>(o0->getUserPointer());
    const auto* b = static_cast<const ObjectTag*>(o1->getUserPointer());
    if (!a || !b) return false;
    // Two static things never meet; nothing needs to know.
    if (!a->hasBodyOrController() && !b->hasBodyOrController()) return false;
    // A body and the triggers riding on it.
    if (a->body && a->body == b->body) return false;
    // A controller only looks for triggers through pairs; it finds walls by sweeping.
    if (a->kind == ObjectKind::Character && b->kind != ObjectKind::Trigger) return false;
    if (b->kind == ObjectKind::Character && a->kind != ObjectKind::Trigger) return false;
    return layersCollide(a->layer, b->layer);
}

Vec3 Scene::linearFactor(std::uint32_t c) {
    return {c & FreezePositionX ? 0.0f : 1.0f, c & FreezePositionY ? 0.0f : 1.0f,
            c & FreezePositionZ ? 0.0f : 1.0f};
}

Vec3 Scene::angularFactor(std::uint32_t c) {
    return {c & FreezeRotationX ? 0.0f : 1.0f, c & FreezeRotationY ? 0.0f : 1.0f,
            c & FreezeRotationZ ? 0.0f : 1.0f};
}

// ---- Component hooks -------------------------------------------------------------------------------

void Scene::addBody(Rigidbody& rb) {
    PLATFORM_ASSERT(!simulating_, "bodies and colliders change only between physics steps, never inside one");
    if (rb.record_) return;
    std::unique_ptr<BodyRecord> rec;
    std::unique_ptr<btRigidBody> spareBody;
    if (spareBodies_.empty()) {
        rec = std::make_unique<BodyRecord>();
    } else {
        rec = std::move(spareBodies_.back());
        spareBodies_.pop_back();
        spareBody = std::move(rec->body);
    }
    BodyRecord& b = *rec;
    b.rb = &rb;
    b.object = &rb.gameObject();
    b.tag.kind = ObjectKind::Body;
    b.tag.id = nextId_++;
    b.tag.body = &b;
    b.tag.layer = rb.gameObject().layer();
    // Built with a mass so Bullet does not file it as static; applyProps sets the real one.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &emptyShape_, btVector3(1, 1, 1));
    if (spareBody) {
        b.body = std::move(spareBody);
        remake(b.body, info);
    } else {
        b.body = std::make_unique<btRigidBody>(info);
    }
    b.body->setUserPointer(&b.tag);
    // Gravity is the body's own; Bullet's gyroscopic term stays off, as it turns bodies about frozen axes.
    b.body->setFlags(BT_DISABLE_WORLD_GRAVITY);
    b.body->setSleepingThresholds(kLinearSleepSpeed, kAngularSleepSpeed);
    const Pose pose = worldPose(rb.transform());
    b.body->setWorldTransform(pose.toBt());
    b.body->setInterpolationWorldTransform(pose.toBt());
    b.versionSeen = rb.transform().version();
    b.scaleSeen = rb.transform().lossyScale();
    rb.record_ = &b;
    bodies_.push_back(std::move(rec));
    orderDirty_ = true;
    applyProps(b, true);
    markShapeDirty(b);
    markCollidersBelow(rb.gameObject());
}

void Scene::removeBody(Rigidbody& rb) {
    PLATFORM_ASSERT(!simulating_, "bodies and colliders change only between physics steps, never inside one");
    BodyRecord* b = rb.record_;
    if (!b) return;
    if (b->inWorld) world_->removeRigidBody(b->body.get());
    b->inWorld = false;
    for (ColliderRecord* m : b->members) {
        m->owner = nullptr;
        // A trigger that rode on the body is made again for whatever it belongs to now.
        destroyOwnObject(*m);
        markOwnerDirty(*m);
    }
    eraseValue(dirtyBodies_, b);
    releaseSharedShape(*b);
    rb.record_ = nullptr;
    auto it = std::find_if(bodies_.begin(), bodies_.end(), [b](const auto& p) { return p.get() == b; });
    if (it == bodies_.end()) return;
    std::unique_ptr<BodyRecord> rec = std::move(*it);
    bodies_.erase(it);
    if (spareBodies_.size() >= kSpareRecords) return;
    // The record starts afresh; its Bullet body and its lists keep their memory.
    std::unique_ptr<btRigidBody> body = std::move(rec->body);
    std::vector<ColliderRecord*> members = std::move(rec->members);
    std::vector<ColliderRecord*> solids = std::move(rec->solids);
    std::vector<std::unique_ptr<btCollisionShape>> shapes = std::move(rec->shapes);
    members.clear();
    solids.clear();
    shapes.clear();
    *rec = BodyRecord{};
    rec->body = std::move(body);
    rec->members = std::move(members);
    rec->solids = std::move(solids);
    rec->shapes = std::move(shapes);
    spareBodies_.push_back(std::move(rec));
}

void Scene::addCollider(Collider& c) {
    PLATFORM_ASSERT(!simulating_, "bodies and colliders change only between physics steps, never inside one");
    if (c.record_) return;
    std::unique_ptr<ColliderRecord> rec;
    if (spareColliders_.empty()) {
        rec = std::make_unique<ColliderRecord>();
    } else {
        rec = std::move(spareColliders_.back());
        spareColliders_.pop_back();
    }
    rec->collider = &c;
    rec->isCharacter = dynamic_cast<CharacterController*>(&c) != nullptr;
    rec->kind = kindOf(c);
    if (rec->kind == ColliderKind::Other) ++otherKinds_;
    rec->index = colliders_.size();
    rec->ownerDirty = false;
    c.record_ = rec.get();
    ColliderRecord& r = *rec;
    colliders_.push_back(std::move(rec));
    markOwnerDirty(r);
}

void Scene::removeCollider(Collider& c) {
    PLATFORM_ASSERT(!simulating_, "bodies and colliders change only between physics steps, never inside one");
    ColliderRecord* r = c.record_;
    if (!r) return;
    detach(*r);
    if (r->kind == ColliderKind::Other) --otherKinds_;
    eraseValue(dirtyColliders_, r);
    c.record_ = nullptr;
    const std::size_t i = r->index;
    if (i != colliders_.size() - 1) {
        std::swap(colliders_[i], colliders_.back());
        colliders_[i]->index = i;
    }
    std::unique_ptr<ColliderRecord> rec = std::move(colliders_.back());
    colliders_.pop_back();
    if (spareColliders_.size() >= kSpareRecords) return;
    std::unique_ptr<btCollisionObject> object = std::move(rec->spareObject);
    std::unique_ptr<btCollisionShape> shape = std::move(rec->spareShape);
    *rec = ColliderRecord{};
    rec->spareObject = std::move(object);
    rec->spareShape = std::move(shape);
    spareColliders_.push_back(std::move(rec));
}

void Scene::reparented(GameObject& o) {
    reparented_.push_back(o.handle());
}

// ---- Membership ------------------------------------------------------------------------------------

void Scene::markOwnerDirty(ColliderRecord& r) {
    if (r.ownerDirty) return;
    r.ownerDirty = true;
    dirtyColliders_.push_back(&r);
}

void Scene::markShapeDirty(BodyRecord& b) {
    if (b.inWorld) {
        world_->removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    if (b.shapeDirty) return;
    b.shapeDirty = true;
    dirtyBodies_.push_back(&b);
}

void Scene::markCollidersBelow(GameObject& root) {
    walk_.clear();
    walk_.push_back(&root.transform());
    while (!walk_.empty()) {
        Transform* t = walk_.back();
        walk_.pop_back();
        for (const auto& c : t->gameObject().components())
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->record_)
                markOwnerDirty(*col->record_);
        for (Transform* ch : t->children())
            walk_.push_back(ch);
    }
}

BodyRecord* Scene::nearestBody(GameObject& o) const {
    for (GameObject* x = &o; x; x = x->parent())
        for (const auto& c : x->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->record_) return rb->record_;
    return nullptr;
}

void Scene::detach(ColliderRecord& r) {
    if (BodyRecord* b = r.owner) {
        eraseValue(b->members, &r);
        if (std::find(b->solids.begin(), b->solids.end(), &r) != b->solids.end()) {
            eraseValue(b->solids, &r);
            markShapeDirty(*b);
        }
        r.owner = nullptr;
    }
    destroyOwnObject(r);
}

void Scene::resolveOwner(ColliderRecord& r) {
    BodyRecord* body = r.isCharacter ? nullptr : nearestBody(r.collider->gameObject());
    const bool trigger = r.collider->isTrigger && !r.isCharacter;
    const bool settled = r.owner || r.object;
    if (settled && body == r.owner && trigger == r.triggerSeen) return;
    detach(r);
    r.triggerSeen = trigger;
    r.owner = body;
    if (body) {
        body->members.push_back(&r);
        if (!trigger) {
            body->solids.push_back(&r);
            markShapeDirty(*body);
            return;
        }
    }
    createOwnObject(r);
}

void Scene::flush() {
    if (refilterAll_) {
        refilterAll_ = false;
        readdEverything();
    }
    if (!reparented_.empty()) {
        for (Handle h : reparented_)
            if (GameObject* o = engine_.resolve(h)) markCollidersBelow(*o);
        reparented_.clear();
        orderDirty_ = true;
    }
    for (std::size_t i = 0; i < dirtyColliders_.size(); ++i) {
        ColliderRecord* r = dirtyColliders_[i];
        r->ownerDirty = false;
        resolveOwner(*r);
    }
    dirtyColliders_.clear();
    for (std::size_t i = 0; i < dirtyBodies_.size(); ++i)
        rebuild(*dirtyBodies_[i]);
    dirtyBodies_.clear();
    if (orderDirty_) {
        orderDirty_ = false;
        for (auto& b : bodies_) {
            int d = 0;
            for (const Transform* t = b->rb->transform().parent(); t; t = t->parent())
                ++d;
            b->depth = d;
        }
        sortByDepth();
    }
}

void Scene::sortByDepth() {
    // Stable, as a counting sort through kept buffers: the standard stable sort takes a buffer
    // from the heap every time, and crowds change membership every few frames.
    int deepest = 0;
    for (const auto& b : bodies_)
        deepest = std::max(deepest, b->depth);
    depthStarts_.assign(static_cast<std::size_t>(deepest) + 2, 0);
    for (const auto& b : bodies_)
        ++depthStarts_[static_cast<std::size_t>(b->depth) + 1];
    for (std::size_t d = 1; d < depthStarts_.size(); ++d)
        depthStarts_[d] += depthStarts_[d - 1];
    sorted_.resize(bodies_.size());
    for (auto& b : bodies_)
        sorted_[depthStarts_[static_cast<std::size_t>(b->depth)]++] = std::move(b);
    bodies_.swap(sorted_);
}

void Scene::rebuild(BodyRecord& b) {
    if (b.inWorld) {
        world_->removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    b.shapeDirty = false;
    Transform& t = b.rb->transform();
    const Pose object = worldPose(t);
    const Pose toObject = object.inverse();
    b.body->setCollisionShape(&emptyShape_);
    b.compound.reset();
    b.shapes.clear();
    releaseSharedShape(b);

    Vec3 weighted(0);
    float volume = 0;
    for (ColliderRecord* s : b.solids) {
        const Transform& ct = s->collider->transform();
        s->shapeSeen = s->collider->shape();
        s->scaleSeen = ct.lossyScale();
        s->layerSeen = s->collider->gameObject().layer();
        s->versionSeen = ct.version();
        s->onBodyObject = &ct == &t;
        s->local = toObject * worldPose(ct) * Pose{s->shapeSeen.center * s->scaleSeen, math::identity()};
        // A lone shape at the body's origin is the body's whole shape (see below): such may be shared.
        if (b.solids.size() == 1 && std::abs(s->local.rotation.w) > 1.0f - 1e-6f)
            b.sharedShape = shareShape(s->shapeSeen, s->scaleSeen);
        if (!b.sharedShape) b.shapes.push_back(makeShape(s->shapeSeen, s->scaleSeen));
        const float v = shapeVolume(s->shapeSeen, s->scaleSeen);
        weighted += s->local.position * v;
        volume += v;
    }
    b.membersOnChildren = false;
    for (ColliderRecord* m : b.members)
        if (&m->collider->transform() != &t) b.membersOnChildren = true;

    b.centerOfMass = volume > 0 ? weighted / volume : Vec3(0);
    btCollisionShape* top = &emptyShape_;
    if (b.sharedShape) {
        b.centerOfMass = b.solids[0]->local.position;
        top = b.sharedShape->bullet.get();
    } else if (b.shapes.size() == 1 && std::abs(b.solids[0]->local.rotation.w) > 1.0f - 1e-6f) {
        // One shape at the body's origin needs no compound around it, which Bullet handles faster.
        b.centerOfMass = b.solids[0]->local.position;
        top = b.shapes[0].get();
    } else if (!b.shapes.empty()) {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.shapes.size()));
        for (std::size_t i = 0; i < b.shapes.size(); ++i) {
            const Pose& l = b.solids[i]->local;
            b.compound->addChildShape(toBt(l.position - b.centerOfMass, l.rotation), b.shapes[i].get());
        }
        top = b.compound.get();
    }
    b.body->setCollisionShape(top);
    if (top == &emptyShape_) {
        b.unitInertia = Vec3(1.0f / 6.0f);
    } else {
        btVector3 inertia;
        top->calculateLocalInertia(1.0f, inertia);
        b.unitInertia = toVec(inertia);
    }
    if (!b.kinematic) {
        b.body->setMassProps(b.mass, toBt(b.unitInertia * b.mass));
        b.body->updateInertiaTensor();
    }
    const btTransform pose = Pose{object.apply(b.centerOfMass), object.rotation}.toBt();
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.versionSeen = t.version();
    b.scaleSeen = t.lossyScale();
    b.tag.layer = b.rb->gameObject().layer();
    world_->addRigidBody(b.body.get(), layerGroup(b.tag.layer), layerMask(b.tag.layer));
    b.inWorld = true;
    b.body->activate(true);
    b.wasAwake = true;
}

bool Scene::refit(BodyRecord& b) {
    if (!b.inWorld || b.shapeDirty || b.shapes.size() + (b.sharedShape ? 1 : 0) != b.solids.size())
        return false;
    Transform& t = b.rb->transform();
    b.scaleSeen = t.lossyScale();
    if (b.solids.empty()) return true;
    const Pose toObject = worldPose(t).inverse();
    Vec3 weighted(0);
    float volume = 0;
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        ColliderRecord& s = *b.solids[i];
        const Transform& ct = s.collider->transform();
        const ColliderShape shape = s.collider->shape();
        const Vec3 scale = ct.lossyScale();
        const Pose local = toObject * worldPose(ct) * Pose{shape.center * scale, math::identity()};
        // The same test as rebuild's: a lone shape turned against the body needs a compound.
        if (b.solids.size() == 1 && (std::abs(local.rotation.w) > 1.0f - 1e-6f) != !b.compound) return false;
        if (b.sharedShape) {
            if (shape != s.shapeSeen || scale != s.scaleSeen) ownShape(b);
        }
        if (!b.sharedShape && !resizeShape(*b.shapes[i], shape, scale)) return false;
        s.shapeSeen = shape;
        s.scaleSeen = scale;
        s.versionSeen = ct.version();
        s.local = local;
        const float v = shapeVolume(shape, scale);
        weighted += local.position * v;
        volume += v;
    }

    // Where the body's object stands now and stood after the last step, before the centre of mass
    // moves, so that a kinematic body does not take the shift for motion.
    const Pose now = b.objectPose();
    const Pose last = Pose::of(b.body->getInterpolationWorldTransform());
    const Pose lastObject{last.position - last.rotation * b.centerOfMass, last.rotation};

    btCollisionShape* top = b.body->getCollisionShape();
    if (b.compound) {
        b.centerOfMass = weighted / volume;
        for (std::size_t i = 0; i < b.solids.size(); ++i) {
            const Pose& l = b.solids[i]->local;
            b.compound->updateChildTransform(static_cast<int>(i),
                                             toBt(l.position - b.centerOfMass, l.rotation), false);
        }
        b.compound->recalculateLocalAabb();
    } else {
        b.centerOfMass = b.solids[0]->local.position;
    }
    btVector3 inertia;
    top->calculateLocalInertia(1.0f, inertia);
    b.unitInertia = toVec(inertia);
    if (!b.kinematic) {
        b.body->setMassProps(b.mass, toBt(b.unitInertia * b.mass));
        b.body->updateInertiaTensor();
    }
    b.body->setWorldTransform(Pose{now.apply(b.centerOfMass), now.rotation}.toBt());
    b.body->setInterpolationWorldTransform(
        Pose{lastObject.apply(b.centerOfMass), lastObject.rotation}.toBt());
    aabbsStale_ = true; // the body is awake: the step, or the next query, updates its box
    markContactsStale(b.tag, *b.body);
    b.body->activate(true);
    b.wasAwake = true;
    return true;
}

SharedShape* Scene::shareShape(const ColliderShape& shape, const Vec3& scale) {
    // Few kinds of body make up most of a world; past these, bodies keep shapes of their own.
    constexpr std::size_t kMostShared = 64;
    SharedShape* idle = nullptr;
    for (auto& s : sharedShapes_) {
        if (s->shape == shape && s->scale == scale) {
            ++s->users;
            return s.get();
        }
        if (s->users == 0 && !idle) idle = s.get();
    }
    if (!idle) {
        if (sharedShapes_.size() >= kMostShared) return nullptr;
        sharedShapes_.push_back(std::make_unique<SharedShape>());
        idle = sharedShapes_.back().get();
    }
    if (!idle->bullet || !resizeShape(*idle->bullet, shape, scale)) idle->bullet = makeShape(shape, scale);
    idle->shape = shape;
    idle->scale = scale;
    idle->users = 1;
    return idle;
}

void Scene::releaseSharedShape(BodyRecord& b) {
    if (!b.sharedShape) return;
    --b.sharedShape->users;
    b.sharedShape = nullptr;
}

void Scene::ownShape(BodyRecord& b) {
    // Built as the shared one was, so the body goes on exactly as it was.
    const ColliderRecord& s = *b.solids[0];
    b.shapes.push_back(makeShape(s.shapeSeen, s.scaleSeen));
    b.body->setCollisionShape(b.shapes[0].get());
    releaseSharedShape(b);
}

void Scene::markContactsStale(ObjectTag& tag, const btCollisionObject& object) {
    tag.breakingThreshold =
        object.getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold);
    if (tag.contactsStale) return;
    tag.contactsStale = true;
    staleTags_.push_back(&tag);
}

void Scene::dropStaleContacts() {
    if (staleTags_.empty()) return;
    // The pair's manifold is emptied and given the thresholds Bullet would give a new one for
    // these shapes (they scale with the shapes' size), so the step finds its contacts afresh,
    // as if the object had just entered the world. Removing and re-adding the objects instead
    // would sweep the whole pair cache once per object.
    const auto tagOf = [](const btCollisionObject* o) {
        return static_cast<const ObjectTag*>(o->getUserPointer());
    };
    const auto threshold = [](const btCollisionObject* o, const ObjectTag* tag) {
        return tag && tag->contactsStale
                   ? tag->breakingThreshold
                   : o->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold);
    };
    const bool relative =
        dispatcher_->getDispatcherFlags() & btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD;
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold& m = *dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* a = m.getBody0();
        const btCollisionObject* b = m.getBody1();
        const ObjectTag* ta = tagOf(a);
        const ObjectTag* tb = tagOf(b);
        if (!(ta && ta->contactsStale) && !(tb && tb->contactsStale)) continue;
        dispatcher_->noteManifoldsChanged();
        m.clearManifold();
        m.setContactBreakingThreshold(relative ? std::min(threshold(a, ta), threshold(b, tb))
                                               : gContactBreakingThreshold);
        m.setContactProcessingThreshold(
            std::min(a->getContactProcessingThreshold(), b->getContactProcessingThreshold()));
    }
    for (ObjectTag* tag : staleTags_)
        tag->contactsStale = false;
    staleTags_.clear();
}

void Scene::readdBody(BodyRecord& b) {
    if (!b.inWorld) return;
    world_->removeRigidBody(b.body.get());
    world_->addRigidBody(b.body.get(), layerGroup(b.tag.layer), layerMask(b.tag.layer));
    b.body->activate(true);
}

void Scene::readdEverything() {
    for (auto& b : bodies_)
        readdBody(*b);
    for (ColliderRecord* c : ownObjects_) {
        world_->removeCollisionObject(c->object.get());
        addToWorld(*c);
    }
}

// ---- Rigid body properties -------------------------------------------------------------------------

void Scene::applyProps(BodyRecord& b, bool initial) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    const float mass = std::max(rb.mass.get(), 1e-6f);
    const bool kinematic = rb.isKinematic;
    if (initial || kinematic != b.kinematic || mass != b.mass) {
        const bool switching = !initial && kinematic != b.kinematic;
        if (kinematic) {
            body.setMassProps(0, btVector3(0, 0, 0));
            // setMassProps(0) files the body as static, which would stop it following its transform.
            body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                                btCollisionObject::CF_STATIC_OBJECT));
            body.setMassProps(mass, toBt(b.unitInertia * mass));
        }
        body.updateInertiaTensor();
        if (switching) {
            // The pose stays where it is. A body that was carried kinematically through a step
            // starts dynamic at rest; one switched there and back before any step keeps its speed.
            body.setInterpolationWorldTransform(body.getWorldTransform());
            if (kinematic) {
                b.steppedKinematic = false;
            } else if (b.steppedKinematic) {
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
                body.setInterpolationLinearVelocity(btVector3(0, 0, 0));
                body.setInterpolationAngularVelocity(btVector3(0, 0, 0));
            }
        }
        body.activate(true);
        b.kinematic = kinematic;
        b.mass = mass;
    }
    const Vec3 gravity = rb.useGravity ? owner_.gravity : Vec3(0);
    b.gravityOn = rb.useGravity;
    if (initial || gravity != b.gravityApplied) {
        body.setGravity(toBt(gravity));
        b.gravityApplied = gravity;
        if (!initial) body.activate(true);
    }
    const float dt = engine_.time().fixedDeltaTime;
    if (initial || rb.drag != b.drag || rb.angularDrag != b.angularDrag || dt != b.stepApplied) {
        body.setDamping(dampingFor(rb.drag, dt), dampingFor(rb.angularDrag, dt));
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        b.stepApplied = dt;
    }
    const std::uint32_t c = rb.constraints;
    if (initial || c != b.constraints) {
        const btVector3 lf = toBt(linearFactor(c)), af = toBt(angularFactor(c));
        body.setLinearFactor(lf);
        body.setAngularFactor(af);
        body.setLinearVelocity(body.getLinearVelocity() * lf);
        body.setAngularVelocity(body.getAngularVelocity() * af);
        b.constraints = c;
    }
}

// ---- Keeping Bullet in step with the transforms ----------------------------------------------------

void Scene::detectChanges(bool settingsWritten) {
    if (!settingsWritten) {
        relayerOwnObjects();
        return;
    }
    // As the bodies' pass: records first, then the components and objects they point to.
    constexpr std::size_t kRecordsAhead = 16, kTargetsAhead = 8;
    const std::size_t n = colliders_.size();
    bool skipped = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kRecordsAhead < n) __builtin_prefetch(colliders_[i + kRecordsAhead].get());
        if (i + kTargetsAhead < n) {
            const ColliderRecord& ahead = *colliders_[i + kTargetsAhead];
            __builtin_prefetch(&ahead.collider->center);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead.collider) + sizeof(Collider));
        }
        ColliderRecord& r = *colliders_[i];
        if (r.ownerDirty) {
            // Settled by the flush, which may keep its record's shape: the next pass looks again.
            skipped = true;
            continue;
        }
        const bool trigger = r.collider->isTrigger && !r.isCharacter;
        if (trigger != r.triggerSeen) {
            markOwnerDirty(r);
            continue;
        }
        if (!hasShape(r)) {
            if (r.object) {
                refitOwnObject(r);
            } else if (r.owner && !refit(*r.owner)) {
                markShapeDirty(*r.owner);
                continue;
            }
        }
        if (r.object && r.collider->gameObject().layer() != r.layerSeen) relayer(r);
    }
    if (skipped) settingsSeen_ = 0;
}

void Scene::relayer(ColliderRecord& r) {
    r.layerSeen = r.tag.layer = r.collider->gameObject().layer();
    world_->removeCollisionObject(r.object.get());
    addToWorld(r);
}

void Scene::relayerOwnObjects() {
    // Layers are the objects' own, not settings, so they are looked at every pass; those that
    // changed go back into the world in the order the whole pass would take them.
    relayered_.clear();
    for (ColliderRecord* r : ownObjects_)
        if (!r->ownerDirty && r->collider->gameObject().layer() != r->layerSeen) relayered_.push_back(r);
    if (relayered_.size() > 1)
        std::sort(relayered_.begin(), relayered_.end(),
                  [](const ColliderRecord* a, const ColliderRecord* b) { return a->index < b->index; });
    for (ColliderRecord* r : relayered_)
        relayer(*r);
}

bool Scene::propsAsApplied(const BodyRecord& b) {
    const Rigidbody& rb = *b.rb;
    // Plain comparisons of fields the record holds side by side: this runs for every body a
    // written setting may have reached.
    return rb.isKinematic == b.kinematic && std::max(rb.mass.get(), 1e-6f) == b.mass &&
           rb.useGravity == b.gravityOn && rb.drag == b.drag && rb.angularDrag == b.angularDrag &&
           static_cast<std::uint32_t>(rb.constraints) == b.constraints;
}

void Scene::prefetchTargets(const BodyRecord& b, bool settingsWritten) {
    if (settingsWritten) {
        __builtin_prefetch(&b.rb->mass);
        __builtin_prefetch(&b.rb->constraints);
    }
    const Transform& t = b.object->transform();
    __builtin_prefetch(&t);
    __builtin_prefetch(reinterpret_cast<const char*>(&t + 1) - 1);
}

bool Scene::unmoved(const BodyRecord& b) {
    const GameObject& o = *b.object;
    return b.inWorld && !b.membersOnChildren && !b.hasMovePosition && !b.hasMoveRotation &&
           o.transform().version() == b.versionSeen && o.layer() == b.tag.layer;
}

void Scene::sync() {
    // Boxes moved here are moved again by the step; their pairs are searched once, there.
    broadphase_->holdPairSearch(true);
    // Settings of bodies and colliders are compared with what Bullet was given only when one was
    // written somewhere since the last pass; a collider kind of the game's own may change its
    // shape without a stamp, so while one is in the world they are compared every pass.
    const std::uint64_t epoch = PhysicsSettings::epoch();
    const bool settingsWritten = epoch != settingsSeen_ || otherKinds_ > 0;
    settingsSeen_ = epoch;
    detectChanges(settingsWritten);
    flush();
    const float dt = engine_.time().fixedDeltaTime;
    const bool globalsChanged = owner_.gravity != gravitySeen_ || dt != stepSeen_;
    gravitySeen_ = owner_.gravity;
    stepSeen_ = dt;
    // The pass follows a chain of pointers per body (record, component, object, transform) and
    // would wait on each link; fetching the records and then their targets some bodies ahead
    // lets those waits overlap.
    constexpr std::size_t kRecordsAhead = 16, kTargetsAhead = 8;
    const std::size_t n = bodies_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kRecordsAhead < n) __builtin_prefetch(bodies_[i + kRecordsAhead].get());
        if (i + kTargetsAhead < n) prefetchTargets(*bodies_[i + kTargetsAhead], settingsWritten);
        BodyRecord& b = *bodies_[i];
        if (!globalsChanged && unmoved(b) && (!settingsWritten || propsAsApplied(b))) {
            noteCarrier(b, false);
            continue;
        }
        syncBody(b, globalsChanged);
    }
    for (ColliderRecord* c : ownObjects_)
        syncOwnObject(*c);
    dropStaleContacts();
    broadphase_->holdPairSearch(false);
}

void Scene::syncBody(BodyRecord& b, bool globalsChanged) {
    if (globalsChanged || !propsAsApplied(b)) applyProps(b, false);
    if (!b.inWorld) return;
    GameObject& o = *b.object;
    if (o.layer() != b.tag.layer) {
        b.tag.layer = o.layer();
        readdBody(b);
    }
    Transform& t = o.transform();
    const std::uint64_t v = t.version();
    const bool written = v != b.versionSeen;
    bool reshaped = false;
    if (written && t.lossyScale() != b.scaleSeen) {
        // Scale tweens change it every step for a while; the body stays in the world meanwhile.
        if (!refit(b)) {
            rebuild(b);
            noteCarrier(b, true);
            return;
        }
        reshaped = true;
    } else if (b.membersOnChildren) {
        const Pose toObject = worldPose(t).inverse();
        for (ColliderRecord* s : b.solids) {
            if (s->onBodyObject) continue;
            const Transform& ct = s->collider->transform();
            if (ct.version() == s->versionSeen) continue;
            s->versionSeen = ct.version();
            const Pose local =
                toObject * worldPose(ct) * Pose{s->shapeSeen.center * s->scaleSeen, math::identity()};
            if (!nearlySame(local, s->local) || ct.lossyScale() != s->scaleSeen) {
                reshaped = true;
                if (!refit(b)) {
                    rebuild(b);
                    noteCarrier(b, true);
                    return;
                }
                break;
            }
        }
    }
    noteCarrier(b, reshaped || b.hasMovePosition || b.hasMoveRotation);
    if (b.hasMovePosition || b.hasMoveRotation) {
        const Pose now = b.objectPose();
        placeBody(b,
                  {b.hasMovePosition ? b.movePosition : now.position,
                   b.hasMoveRotation ? b.moveRotation : now.rotation},
                  !b.kinematic);
        if (!b.kinematic) b.hasMovePosition = b.hasMoveRotation = false;
    } else if (written) {
        // Written by code, or carried by a parent: a kinematic body travels there (pushing what is
        // in the way), a dynamic one is put there with its velocity kept.
        placeBody(b, worldPose(t), !b.kinematic);
    }
    b.versionSeen = v;
}

void Scene::noteCarrier(BodyRecord& b, bool reshaped) {
    // Only kinematic bodies are carried; forgetting the carrier makes one that turns kinematic
    // count as moved alone in its first step.
    if (!b.kinematic) {
        if (b.carrierSeen) b.carrierSeen = nullptr;
        return;
    }
    const Transform& t = b.object->transform();
    const Transform* carrier = t.parent();
    const bool carried = carrier && carrier == b.carrierSeen && t.localPosition() == b.localPositionSeen &&
                         t.localRotation() == b.localRotationSeen && t.localScale() == b.localScaleSeen;
    if (!carried || reshaped || b.tag.contactsStale) b.movedAlone = true;
    b.carrierSeen = carrier;
    b.localPositionSeen = t.localPosition();
    b.localRotationSeen = t.localRotation();
    b.localScaleSeen = t.localScale();
}

void Scene::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                         const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Nothing awake on either side: the default callback would leave the pair alone as well, so
    // its manifold stands as it was.
    if (!o0->isActive() && !o1->isActive()) return;
    // A pair with no dynamic side gives the solver nothing; its manifold only feeds first contacts.
    // Its first narrowphase makes the manifold, in the place among the others it always had, and
    // after that the manifold stands as it was while nobody could hear what changed in it.
    if (pair.m_algorithm && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) {
        auto* a = static_cast<ObjectTag*>(o0->getUserPointer());
        auto* b = static_cast<ObjectTag*>(o1->getUserPointer());
        if (a && b) {
            // Two kinematic bodies carried by one parent since the pair's last narrowphase still
            // touch exactly as they did.
            if (a->kind == ObjectKind::Body && b->kind == ObjectKind::Body) {
                const Transform* carrier = a->body->carriedBy();
                if (carrier && carrier == b->body->carriedBy()) return;
            }
            // A kinematic body against a still collider: only first contacts read the manifold,
            // so it may stand while nobody hears either side. Once the body turns dynamic, or
            // someone listens, the next narrowphase refreshes the points it kept.
            if ((a->kind == ObjectKind::Static || b->kind == ObjectKind::Static) && !contactsHeard(*a) &&
                !contactsHeard(*b))
                return;
        }
    }
    static_cast<Dispatcher&>(dispatcher).noteManifoldsChanged();
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void Scene::placeBody(BodyRecord& b, const Pose& objectPose, bool teleport) {
    const btTransform pose = Pose{objectPose.apply(b.centerOfMass), objectPose.rotation}.toBt();
    b.body->setWorldTransform(pose);
    if (teleport) b.body->setInterpolationWorldTransform(pose);
    b.body->activate(true);
    if (b.inWorld) world_->updateSingleAabb(b.body.get());
}

void Scene::writeBack() {
    // As the passes before the step: the records, then the transforms written, some bodies ahead.
    constexpr std::size_t kRecordsAhead = 16, kTargetsAhead = 8;
    const std::size_t n = bodies_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kRecordsAhead < n) __builtin_prefetch(bodies_[i + kRecordsAhead].get());
        if (i + kTargetsAhead < n) {
            const BodyRecord& ahead = *bodies_[i + kTargetsAhead];
            if (ahead.wasAwake || ahead.kinematic) {
                const Transform& t = ahead.object->transform();
                __builtin_prefetch(&t, 1);
                __builtin_prefetch(reinterpret_cast<const char*>(&t + 1) - 1, 1);
            }
        }
        BodyRecord& b = *bodies_[i];
        // The step just run gave every pair of this body its narrowphase, or kept it rightly.
        if (b.movedAlone) b.movedAlone = false;
        if (!b.inWorld) continue;
        Transform& t = b.object->transform();
        if (b.kinematic) {
            b.steppedKinematic = true;
            if (b.hasMovePosition || b.hasMoveRotation) {
                const Pose p = b.objectPose();
                t.setPositionAndRotation(p.position, p.rotation);
                b.hasMovePosition = b.hasMoveRotation = false;
                b.versionSeen = t.version();
                memberVersionsSeen(b);
            }
            continue;
        }
        const bool awake = b.body->isActive();
        // The step a body falls asleep in still moved it.
        if (!awake && !b.wasAwake) continue;
        b.wasAwake = awake;
        const Pose p = b.objectPose();
        t.setPositionAndRotation(p.position, p.rotation);
        b.versionSeen = t.version();
        memberVersionsSeen(b);
    }
}

void Scene::memberVersionsSeen(BodyRecord& b) {
    if (!b.membersOnChildren) return;
    for (ColliderRecord* s : b.solids)
        if (!s->onBodyObject) s->versionSeen = s->collider->transform().version();
}

// ---- Colliders with an object of their own (static, trigger, controller) -------------------------

Pose Scene::ownObjectPose(const ColliderRecord& r) const {
    const Transform& t = r.collider->transform();
    const Vec3 offset = r.shapeSeen.center * r.scaleSeen;
    if (r.isCharacter) return {t.position() + t.rotation() * offset, math::identity()};
    const Pose p = worldPose(t);
    return {p.apply(offset), p.rotation};
}

void Scene::createOwnObject(ColliderRecord& r) {
    const Transform& t = r.collider->transform();
    r.shapeSeen = r.collider->shape();
    r.scaleSeen = t.lossyScale();
    r.layerSeen = r.collider->gameObject().layer();
    if (r.spareShape && resizeShape(*r.spareShape, r.shapeSeen, r.scaleSeen))
        r.shape = std::move(r.spareShape);
    else
        r.shape = makeShape(r.shapeSeen, r.scaleSeen);
    r.spareShape.reset();
    if (r.spareObject) {
        r.object = std::move(r.spareObject);
        remake(r.object);
    } else {
        r.object = std::make_unique<btCollisionObject>();
    }
    r.object->setCollisionShape(r.shape.get());
    r.object->setUserPointer(&r.tag);
    r.tag.kind = r.isCharacter   ? ObjectKind::Character
                 : r.triggerSeen ? ObjectKind::Trigger
                                 : ObjectKind::Static;
    r.tag.id = nextId_++;
    r.tag.layer = r.layerSeen;
    r.tag.body = r.owner;
    r.tag.collider = &r;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r.isCharacter || r.owner) flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (r.isCharacter || r.triggerSeen) flags |= kCollisionFlagsTrigger;
    r.object->setCollisionFlags(flags);
    r.object->setWorldTransform(ownObjectPose(r).toBt());
    r.versionSeen = t.version();
    addToWorld(r);
    ownObjects_.push_back(&r);
}

void Scene::addToWorld(ColliderRecord& r) {
    world_->addCollisionObject(r.object.get(), layerGroup(r.tag.layer), layerMask(r.tag.layer));
    // Still things sleep like Bullet's static bodies, so pairs with sleeping bodies cost nothing;
    // things that move (controllers, triggers riding on bodies) stay awake.
    const bool still = !r.isCharacter && !r.owner;
    r.object->forceActivationState(still ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    if (still) wakeAround(*r.object);
}

void Scene::destroyOwnObject(ColliderRecord& r) {
    if (!r.object) return;
    eraseValue(ownObjects_, &r);
    world_->removeCollisionObject(r.object.get());
    r.spareObject = std::move(r.object);
    r.spareShape = std::move(r.shape);
}

void Scene::rebuildOwnObject(ColliderRecord& r) {
    world_->removeCollisionObject(r.object.get());
    const Transform& t = r.collider->transform();
    r.shapeSeen = r.collider->shape();
    r.scaleSeen = t.lossyScale();
    r.layerSeen = r.tag.layer = r.collider->gameObject().layer();
    auto shape = makeShape(r.shapeSeen, r.scaleSeen);
    r.object->setCollisionShape(shape.get());
    r.shape = std::move(shape);
    r.object->setWorldTransform(ownObjectPose(r).toBt());
    r.versionSeen = t.version();
    addToWorld(r);
}

void Scene::refitOwnObject(ColliderRecord& r) {
    const Transform& t = r.collider->transform();
    const ColliderShape shape = r.collider->shape();
    const Vec3 scale = t.lossyScale();
    const bool still = !r.isCharacter && !r.owner;
    // A still collider that shrinks lets go of what rested on its old box.
    if (still) wakeAround(*r.object);
    if (!resizeShape(*r.shape, shape, scale)) {
        rebuildOwnObject(r);
        return;
    }
    r.shapeSeen = shape;
    r.scaleSeen = scale;
    r.versionSeen = t.version();
    r.object->setWorldTransform(ownObjectPose(r).toBt());
    world_->updateSingleAabb(r.object.get());
    markContactsStale(r.tag, *r.object);
    if (still) wakeAround(*r.object);
}

void Scene::syncOwnObject(ColliderRecord& r) {
    const Transform& t = r.collider->transform();
    if (t.version() == r.versionSeen) return;
    if (t.lossyScale() != r.scaleSeen) {
        refitOwnObject(r);
        return;
    }
    r.versionSeen = t.version();
    r.object->setWorldTransform(ownObjectPose(r).toBt());
    world_->updateSingleAabb(r.object.get());
    if (!r.isCharacter && !r.owner) wakeAround(*r.object);
}

void Scene::wakeAround(const btCollisionObject& o) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (auto* body = btRigidBody::upcast(obj); body && !body->isStaticObject()) body->activate(true);
            return true;
        }
    } waker;
    btVector3 mn, mx;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
    broadphase_->aabbTest(mn, mx, waker);
}

// ---- Steps -----------------------------------------------------------------------------------------

void Scene::step(float dt) {
    simulating_ = true;
    sync();
    world_->stepSimulation(dt, 0, dt);
    writeBack();
    simulating_ = false;
    aabbsStale_ = true;
    contacts_.collect(*dispatcher_, dispatcher_->takeManifoldsChanged());
    contacts_.dispatch(engine_);
}

void Scene::prepareQueries() {
    sync();
    if (aabbsStale_) {
        // Bodies moved by the last step still have the boxes they had before it.
        broadphase_->holdPairSearch(true);
        world_->updateAabbs();
        broadphase_->holdPairSearch(false);
        aabbsStale_ = false;
    }
}

} // namespace platform::bullet
