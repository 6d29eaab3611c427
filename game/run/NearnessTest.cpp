/*
 * Answers through a sphere check in the physics world; with no world, or a radius of zero or
 * below, the answer is false.
 */
#include "game/run/NearnessTest.hpp"

#include "platform/core/Engine.hpp"
#include "platform/physics/PhysicsWorld.hpp"

bool courierWithin(platform::Engine& engine, const platform::Vec3& centre, float radius,
                   platform::LayerMask mask) {
    platform::PhysicsWorld* world = engine.subsystem<platform::PhysicsWorld>();
    return world && radius > 0 && world->checkSphere(centre, radius, mask.value);
}
