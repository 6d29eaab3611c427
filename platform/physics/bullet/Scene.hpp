#pragma once
// The Bullet side of the physics world: the dynamics world, a record per body and collider, and the
// rules that keep the two in step. Component hooks add and remove records; membership changes
// (which body a collider rides on, which shape a body has) are settled lazily before each step and
// each query. Removal is immediate, so no record ever points at a component that is gone. A new
// scale or shape size is fitted in place (the body stays in the world, only its own pairs' cached
// contacts are dropped), as crowds grow and shrink their members every step for a while.

#include "platform/core/Handle.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/bullet/Broadphase.hpp"
#include "platform/physics/bullet/ContactTracker.hpp"
#include "platform/physics/bullet/Memory.hpp"
#include "platform/physics/bullet/Records.hpp"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace platform {
class Engine;
class GameObject;
class Rigidbody;
class Transform;
} // namespace platform

namespace platform::bullet {

class Dispatcher;

class Scene final : public btOverlapFilterCallback {
public:
    static constexpr float kLinearSleepSpeed = 0.1f;
    static constexpr float kAngularSleepSpeed = 0.1f;

    Scene(Engine& engine, PhysicsWorld& owner);
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // ---- Component hooks -----------------------------------------------------------------------
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void reparented(GameObject& o);

    /// Makes room for `count` copies of `source` in the world at once, ahead of play: records for
    /// their bodies and colliders (`addedBodies` more bodies each, for bodies the copies are given
    /// after they are made) and the memory of their Bullet objects. Room made for one source adds
    /// to the room made for others; asked for again, a source gets only what it lacks.
    void reserveFor(const GameObject& source, int count, int addedBodies);
    /// Records waiting for bodies and colliders to enter the world.
    std::size_t waitingBodyRecords() const { return spareBodies_.size(); }
    std::size_t waitingColliderRecords() const { return spareColliders_.size() + blankColliders_.size(); }

    // ---- Frame loop ----------------------------------------------------------------------------
    /// Takes over what code changed, simulates dt, writes poses back, then delivers the callbacks.
    void step(float dt);
    /// Brings Bullet up to date with the transforms and fields, as a query needs it.
    void prepareQueries();

    // ---- Queries -------------------------------------------------------------------------------
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& out,
                 std::uint32_t layerMask, bool hitTriggers);
    std::size_t overlapSphere(const Vec3& center, float radius, std::vector<Collider*>* out,
                              std::uint32_t layerMask, bool hitTriggers);
    CharacterController::CollisionFlags moveCharacter(CharacterController& cc, const Vec3& displacement);

    void setLayerCollision(int a, int b, bool collide);
    /// What a proxy of a thing on the layer carries for the pair filter: the layer's bit and the
    /// row of layers it meets. The filter's layer test is then one AND of the two proxies' words.
    static int layerGroup(int layer) { return static_cast<int>(1u << layer); }
    int layerMask(int layer) const { return static_cast<int>(layerRows_[layer]); }
    bool layersCollide(int a, int b) const;

    // ---- Used by Rigidbody ---------------------------------------------------------------------
    /// Hands the body's fields to Bullet now, so a velocity or force given right after switching
    /// a body from kinematic to dynamic is not lost.
    void refresh(BodyRecord& b) { applyProps(b, false); }
    static Vec3 linearFactor(std::uint32_t constraints);
    static Vec3 angularFactor(std::uint32_t constraints);

    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t colliderCount() const { return colliders_.size(); }
    btDiscreteDynamicsWorld& world() { return *world_; }
    const ContactTracker& contacts() const { return contacts_; }

    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

private:
    void sync();
    /// Compares every collider's settings with its record's when any were written (or a kind of
    /// the game's own is in the world); else only what is not a setting: the own objects' layers.
    void detectChanges(bool settingsWritten);
    void relayer(ColliderRecord& r);
    void relayerOwnObjects();
    void flush();
    void sortByDepth();
    void writeBack();
    /// Notes whether the body moved only with its parent, for the narrowphase to skip.
    void noteCarrier(BodyRecord& b, bool reshaped);
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);

    /// Memory for Bullet's own lists as they grow with a world, for a world that makes room ahead.
    static void keepRoomForGrowth();
    void markOwnerDirty(ColliderRecord& r);
    void markShapeDirty(BodyRecord& b);
    void markCollidersBelow(GameObject& root);
    BodyRecord* nearestBody(GameObject& o) const;
    void resolveOwner(ColliderRecord& r);
    void detach(ColliderRecord& r);
    void rebuild(BodyRecord& b);
    /// Resizes and re-places the body's shapes in place after a scale, shape or child pose change,
    /// leaving the body in the world. False if the compound's make-up has to change: rebuild then.
    bool refit(BodyRecord& b);
    /// The shared shape for a body's one shape, or null when none can be had.
    SharedShape* shareShape(const ColliderShape& shape, const Vec3& scale);
    void releaseSharedShape(BodyRecord& b);
    /// Gives a body with a shared shape a copy of its own, which it may then resize.
    void ownShape(BodyRecord& b);
    void applyProps(BodyRecord& b, bool initial);
    /// Whether the body's own fields still read what was last handed to Bullet.
    static bool propsAsApplied(const BodyRecord& b);
    /// Nothing but settings written since the last pass (transform, layer, queued moves): what
    /// most bodies show most steps, told apart from the rest by plain reads.
    static bool unmoved(const BodyRecord& b);
    static void prefetchTargets(const BodyRecord& b, bool settingsWritten);
    void syncBody(BodyRecord& b, bool globalsChanged);
    void placeBody(BodyRecord& b, const Pose& objectPose, bool teleport);
    void memberVersionsSeen(BodyRecord& b);

    void createOwnObject(ColliderRecord& r);
    void destroyOwnObject(ColliderRecord& r);
    void rebuildOwnObject(ColliderRecord& r);
    /// The same for an own object whose shape or scale changed.
    void refitOwnObject(ColliderRecord& r);
    void markContactsStale(ObjectTag& tag, const btCollisionObject& object);
    /// Drops the contact caches of the pairs that involve a resized shape, in one pass.
    void dropStaleContacts();
    void syncOwnObject(ColliderRecord& r);
    Pose ownObjectPose(const ColliderRecord& r) const;
    void addToWorld(ColliderRecord& r);
    void readdBody(BodyRecord& b);
    void readdEverything();
    /// Wakes the bodies whose boxes meet this object's, which a moved static collider may push.
    void wakeAround(const btCollisionObject& o);

    struct Sweep {
        bool hit = false;
        float fraction = 1;
        Vec3 normal{0};
    };
    Sweep sweepCharacter(const ColliderRecord& r, const Vec3& from, const Vec3& to, const Vec3& direction);
    struct Leg {
        bool vertical = false;
        float lifted = 0; ///< how far the up leg raised the capsule for a step
        float footY = 0;  ///< the capsule's lowest point before the move
        Vec3 across{0};   ///< the horizontal direction of the move, if any
    };
    Vec3 slideCharacter(const ColliderRecord& r, const CharacterController& cc, Vec3 position, Vec3 motion,
                        const Leg& leg, std::uint32_t& flags);
    bool isStepEdge(const ColliderRecord& r, const CharacterController& cc, const Vec3& position,
                    const Vec3& normal, const Leg& leg);
    Vec3 depenetrateCharacter(ColliderRecord& r, Vec3 position);

    Engine& engine_;
    PhysicsWorld& owner_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<Broadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    btEmptyShape emptyShape_;
    btSphereShape querySphere_{0.5f};
    btCollisionObject queryObject_;

    /// Before the bodies, so that it outlives them.
    std::vector<std::unique_ptr<SharedShape>> sharedShapes_;
    /// Parents before children, so written-back poses compose.
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    /// Scratch of the depth sort, kept between sorts.
    std::vector<std::unique_ptr<BodyRecord>> sorted_;
    std::vector<std::size_t> depthStarts_;
    /// Records of components that left the world, with their Bullet objects, for the next ones.
    std::vector<std::unique_ptr<BodyRecord>> spareBodies_;
    std::vector<std::unique_ptr<ColliderRecord>> spareColliders_;
    /// Collider records with nothing kept, as new ones: made ahead, or spares past the spare list's
    /// bound. Taken only when no spare is left, so each collider gets the record it would get anyway.
    std::vector<std::unique_ptr<ColliderRecord>> blankColliders_;
    /// Bullet memory asked for ahead, made once the things waiting to enter the world (a new
    /// scene's) have taken theirs: made at once, it would go to them.
    std::vector<BlockNeed> blocksAhead_;
    std::vector<BlockNeed> proxiesAhead_;
    /// Copies of each source room was made for.
    struct Reservation {
        Handle source;
        std::size_t copies = 0;
    };
    std::vector<Reservation> reservations_;
    /// The most colliders a copy room was made for has: each spare body record has room for them.
    std::size_t membersAhead_ = 0;
    /// The colliders with a Bullet object of their own, which follow their transforms one by one.
    std::vector<ColliderRecord*> ownObjects_;
    std::vector<ColliderRecord*> dirtyColliders_;
    std::vector<BodyRecord*> dirtyBodies_;
    std::vector<ObjectTag*> staleTags_;
    std::vector<Handle> reparented_;
    std::vector<Transform*> walk_;
    std::vector<ColliderRecord*> relayered_;
    /// The settings stamp the last pass compared the fields at (see PhysicsField); 0 makes the
    /// next pass compare them whatever the stamp.
    std::uint64_t settingsSeen_ = 0;
    /// Colliders of kinds the engine does not know, whose shapes change without a stamp.
    std::size_t otherKinds_ = 0;
    std::uint32_t layerRows_[32];
    std::uint32_t nextId_ = 1;
    bool orderDirty_ = false;
    bool refilterAll_ = false;
    bool aabbsStale_ = false;
    bool simulating_ = false; // from the take-over of transforms to the write-back of poses
    /// The world gravity and step length every body's props were last applied with.
    Vec3 gravitySeen_{0};
    float stepSeen_ = -1;
    ContactTracker contacts_;
};

} // namespace platform::bullet
