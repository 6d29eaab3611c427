/*
 * Gives the rest of the engine a physics interface that keeps Bullet out of its header. Queries,
 * steps and reparenting notices go straight to the bullet::Scene this world owns, which does the
 * work.
 */
#include "platform/physics/PhysicsWorld.hpp"

#include "platform/physics/bullet/Scene.hpp"

namespace platform {

// The scene receives a reference to a world still under construction; gravity is declared before
// scene_, so it already holds its default by then.
PhysicsWorld::PhysicsWorld(Engine& engine) : scene_(std::make_unique<bullet::Scene>(engine, *this)) {}

// Defined here because destroying the unique_ptr needs the complete Scene type, which the header
// only forward-declares.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    scene_->setLayerCollision(a, b, collide);
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    return scene_->layersCollide(a, b);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& out,
                           std::uint32_t layerMask, bool hitTriggers) {
    return scene_->raycast(origin, direction, maxDistance, out, layerMask, hitTriggers);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, std::uint32_t layerMask,
                                                   bool hitTriggers) {
    std::vector<Collider*> out;
    // This overload and the next share one scene query, which takes the list by pointer so that
    // the list can be left out.
    scene_->overlapSphere(center, radius, &out, layerMask, hitTriggers);
    return out;
}

std::size_t PhysicsWorld::overlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out,
                                        std::uint32_t layerMask, bool hitTriggers) {
    return scene_->overlapSphere(center, radius, &out, layerMask, hitTriggers);
}

bool PhysicsWorld::checkSphere(const Vec3& center, float radius, std::uint32_t layerMask, bool hitTriggers) {
    // A null list asks for the count alone, so no vector is built.
    return scene_->overlapSphere(center, radius, nullptr, layerMask, hitTriggers) > 0;
}

void PhysicsWorld::syncTransforms() {
    scene_->prepareQueries();
}

void PhysicsWorld::reserveFor(const GameObject& source, int count, int addedBodies) {
    scene_->reserveFor(source, count, addedBodies);
}

std::size_t PhysicsWorld::bodyCount() const {
    return scene_->bodyCount();
}

std::size_t PhysicsWorld::colliderCount() const {
    return scene_->colliderCount();
}

void PhysicsWorld::physicsStep(Engine&, float dt) {
    scene_->step(dt);
}

void PhysicsWorld::objectReparented(GameObject& object) {
    scene_->reparented(object);
}

} // namespace platform
