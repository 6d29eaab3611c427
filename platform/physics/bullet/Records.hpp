#pragma once
// What the physics world keeps per rigid body and per collider. Records are filled when a
// component enters the world and emptied the moment it leaves (kept blank, with their Bullet
// objects, for the next component), so a record never refers to a component that is gone.

#include "platform/core/Math.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/bullet/Convert.hpp"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class GameObject;
class Rigidbody;
class Transform;
} // namespace platform

namespace platform::bullet {

struct BodyRecord;
struct ColliderRecord;

/// A shape used by every body whose one shape reads the same (a pile of crates, a crowd of one
/// kind): Bullet reads the shapes of both sides of every pair it tests, and one shape stays in
/// cache where hundreds of copies would not. Nothing changes a shared shape; a body that is to be
/// resized gets a copy of its own first.
struct SharedShape {
    ColliderShape shape;
    Vec3 scale{1};
    std::unique_ptr<btCollisionShape> bullet;
    int users = 0;
};

enum class ObjectKind : std::uint8_t {
    Body,      ///< a rigid body's compound of solid colliders
    Static,    ///< a solid collider with no body
    Trigger,   ///< a trigger collider, static or riding on a body
    Character, ///< a character controller's capsule
};

enum class ColliderKind : std::uint8_t { Other, Box, Sphere, Capsule, Controller };

/// Hung on every Bullet collision object as its user pointer.
struct ObjectTag {
    ObjectKind kind = ObjectKind::Static;
    int layer = 0;
    /// New for each time a thing enters the world, never reused: contact pairs are keyed by it.
    std::uint32_t id = 0;
    BodyRecord* body = nullptr;         ///< Body: the body itself; Trigger: the body it rides on
    ColliderRecord* collider = nullptr; ///< Static, Trigger, Character: the collider
    /// The shape was resized in place: the cached contacts of its pairs no longer fit it.
    bool contactsStale = false;
    /// While stale: the contact breaking threshold Bullet gives a new manifold for the shape.
    float breakingThreshold = 0;
    /// While the box owes the pair search the broadphase held back: its place on the owing list.
    int owingIndex = -1;
    /// Whether a contact listener sits on an object that hears this thing's first contacts, as
    /// last read, and what that object's component list looked like then: its length and the
    /// serial of its last component, which change with every component added or removed.
    struct Listeners {
        std::uint32_t count = 0;
        std::uint32_t lastSerial = 0;
        bool heard = true;
    };
    Listeners listeners;
    bool movesWithBody() const { return body != nullptr; }
    /// Trigger-entry and first contact need such a thing on at least one side.
    bool hasBodyOrController() const { return body != nullptr || kind == ObjectKind::Character; }
};

struct alignas(64) BodyRecord {
    // What the per-step passes read of every body comes first, in one cache line (the tag's
    // layer included), so a body with nothing new costs them that line and the components' own.
    Rigidbody* rb = nullptr;
    /// The body's object, looked up once: the per-step pass reads its layer and transform.
    GameObject* object = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::uint64_t versionSeen = 0;
    // What was last handed to Bullet, to see field writes.
    float mass = 1;
    float drag = -1;
    float angularDrag = -1;
    std::uint32_t constraints = 0;
    bool kinematic = false;
    bool gravityOn = true;
    bool inWorld = false;
    bool membersOnChildren = false;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    bool wasAwake = true;
    /// Since the last step: placed by anything but its carrier's motion (or reshaped).
    bool movedAlone = true;
    ObjectTag tag;
    bool shapeDirty = false;
    bool steppedKinematic = false;
    std::unique_ptr<btCompoundShape> compound;
    /// One per solid member; empty where the body's one shape is shared.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    SharedShape* sharedShape = nullptr;
    /// Every collider riding on this body (solid and trigger).
    std::vector<ColliderRecord*> members;
    /// Solid members, in the order of the compound's children.
    std::vector<ColliderRecord*> solids;
    /// The body's origin (centre of mass) in its object's frame: world units, object rotation.
    Vec3 centerOfMass{0};
    Vec3 unitInertia{1};
    Vec3 scaleSeen{1};
    int depth = 0;
    std::size_t index = 0;
    /// Kinematic bodies riding on one parent keep their places towards each other while none of
    /// them moves on its own; then their pairs need no new narrowphase. What the last sync saw:
    const Transform* carrierSeen = nullptr;
    Vec3 localPositionSeen{0};
    Quat localRotationSeen{1, 0, 0, 0};
    Vec3 localScaleSeen{1};
    /// A kinematic body carried only by its parent since the last step: that parent, else null.
    const Transform* carriedBy() const { return kinematic && !movedAlone ? carrierSeen : nullptr; }

    float stepApplied = 0;
    Vec3 gravityApplied{0};
    Vec3 movePosition{0};
    Quat moveRotation{1, 0, 0, 0};

    Pose objectPose() const {
        const Pose p = Pose::of(body->getWorldTransform());
        return {p.position - p.rotation * centerOfMass, p.rotation};
    }
};

struct alignas(64) ColliderRecord {
    // What the per-step pass reads of every collider, in one cache line.
    Collider* collider = nullptr;
    /// What the Bullet shape was built from.
    ColliderShape shapeSeen;
    /// Own Bullet object: static and trigger colliders and character controllers.
    std::unique_ptr<btCollisionObject> object;
    int layerSeen = 0;
    /// The nearest body above must be looked up again (new, re-parented, body came or went).
    bool ownerDirty = true;
    bool isCharacter = false;
    bool triggerSeen = false;
    /// The collider's exact kind, when it is one of the engine's own: its shape is then compared
    /// without a virtual call, which would read one more line of the component.
    ColliderKind kind = ColliderKind::Other;

    BodyRecord* owner = nullptr;
    /// The own object's shape.
    std::unique_ptr<btCollisionShape> shape;
    /// Controllers: the capsule grown by the skin width, which their sweeps use.
    std::unique_ptr<btConvexShape> sweepShape;
    float sweepRadius = 0;
    float sweepSegment = 0;
    /// The object and shape of the last own object, kept for the next: pooled things leave the
    /// world and come back with the same shape over and over.
    std::unique_ptr<btCollisionObject> spareObject;
    std::unique_ptr<btCollisionShape> spareShape;
    ObjectTag tag;
    /// Solid members: the shape's pose in the body's object frame. Riding triggers: the shape's
    /// pose relative to the body's object.
    Pose local;
    std::uint64_t versionSeen = 0;
    std::size_t index = 0;
    bool onBodyObject = false;
    Vec3 scaleSeen{1};

    bool solidMember() const { return owner && !triggerSeen && !isCharacter; }
};

/// The collider behind a contact or hit; for a compound body the child it names.
inline Collider* colliderOf(const ObjectTag& tag, int childIndex) {
    if (tag.kind != ObjectKind::Body) return tag.collider ? tag.collider->collider : nullptr;
    const auto& solids = tag.body->solids;
    if (solids.empty()) return nullptr;
    if (solids.size() > 1 && childIndex >= 0 && static_cast<std::size_t>(childIndex) < solids.size())
        return solids[static_cast<std::size_t>(childIndex)]->collider;
    return solids.front()->collider;
}

} // namespace platform::bullet
