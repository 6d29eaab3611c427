#pragma once
// The physics world of an engine (engine.subsystem<PhysicsWorld>()), on Bullet. Each physics step:
// transforms written by code are taken over, the world is simulated, dynamic bodies write their
// poses back, and the trigger-entry and first-contact callbacks of the step are delivered (new
// pairs are those not touching in the previous step). Queries see the transforms as they are when
// the query is made.

#include "platform/core/Math.hpp"
#include "platform/core/Subsystem.hpp"
#include "platform/physics/LayerMask.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Collider;
class Rigidbody;
namespace bullet {
class Scene;
}

struct RaycastHit {
    Vec3 point{0};
    /// Surface normal at the hit, facing the ray.
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
};

class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity{0, -9.81f, 0};

    /// Whether colliders on layers a and b meet (block, touch, trigger); every pair does by default.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    /// First collider along the ray within maxDistance whose layer is in the mask. Rays starting
    /// inside a collider do not hit that collider.
    bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& out,
                 std::uint32_t layerMask = kAllLayers, bool hitTriggers = false);
    /// Every collider touching or inside the sphere whose layer is in the mask.
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius,
                                         std::uint32_t layerMask = kAllLayers, bool hitTriggers = true);
    /// As above into a caller's list (cleared first); returns the count.
    std::size_t overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                              std::uint32_t layerMask, bool hitTriggers = true);
    /// Whether any such collider touches the sphere.
    bool checkSphere(const Vec3& center, float radius, std::uint32_t layerMask = kAllLayers,
                     bool hitTriggers = true);

    /// Takes over transforms written since the last step now rather than at the next step.
    void syncTransforms();

    /// Makes room for `count` copies of `source` in the world at once, ahead of play (a pool
    /// filled at scene start, a burst of spawns): their physics records and the memory of their
    /// Bullet objects are made now, so that copies shown later take nothing from the heap for
    /// them. `addedBodies`: rigid bodies each copy is given after it is made. Room for one source
    /// adds to the room for others; asked for again, a source gets only what it lacks.
    void reserveFor(const GameObject& source, int count, int addedBodies = 0);

    std::size_t bodyCount() const;
    std::size_t colliderCount() const;

    void physicsStep(Engine& engine, float dt) override;
    void objectReparented(GameObject& object) override;

    /// The Bullet side; for the physics module's own components and benchmarks.
    bullet::Scene& scene() { return *scene_; }

private:
    std::unique_ptr<bullet::Scene> scene_;
};

} // namespace platform
