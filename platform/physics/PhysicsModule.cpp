/*
 * Sets up physics on an engine by registering the body, collider and character controller
 * component types under the names given here, then adding a PhysicsWorld as a subsystem.
 */
#include "platform/physics/PhysicsModule.hpp"

#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"

namespace platform {

void installPhysics(Engine& engine) {
    // The world doubles as the mark that setup has run, so a repeated call on one engine changes
    // nothing.
    if (engine.subsystem<PhysicsWorld>()) return;
    Registry& r = engine.registry();
    r.component<Rigidbody>("Rigidbody");
    r.component<BoxCollider>("BoxCollider");
    r.component<SphereCollider>("SphereCollider");
    r.component<CapsuleCollider>("CapsuleCollider");
    r.component<CharacterController>("CharacterController");
    engine.addSubsystem<PhysicsWorld>(engine);
}

} // namespace platform
