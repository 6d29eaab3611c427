#pragma once
// A headless engine with physics and one physics step per frame, plus builders for the small
// scenes the physics tests use.

#include "support/TestEngine.hpp"

#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/CharacterController.hpp"
#include "platform/physics/PhysicsListeners.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"

#include <string>
#include <vector>

namespace physics_test {

using namespace platform;

/// Writes down every trigger-entry and first contact its object hears.
class Ear : public Component, public TriggerListener, public ContactListener {
public:
    std::vector<std::string> triggers;
    std::vector<std::string> contacts;
    std::vector<Collision> collisions;
    void onTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().name()); }
    void onCollisionEnter(const Collision& c) override {
        contacts.push_back(c.gameObject ? c.gameObject->name() : "?");
        collisions.push_back(c);
    }
};

class PhysicsTestScene {
public:
    PhysicsTestScene() {
        installPhysics(t.engine());
        world = t->subsystem<PhysicsWorld>();
        // One physics step per frame keeps step counts exact.
        t.runner().setStepLength(t->time().fixedDeltaTime);
    }

    Engine& engine() { return t.engine(); }
    void steps(int n) { t.frames(n); }

    GameObject& box(const std::string& name, const Vec3& position, const Vec3& size = Vec3(1),
                    GameObject* parent = nullptr) {
        GameObject& o = t->createObject(name, parent ? &parent->transform() : nullptr);
        o.transform().setPosition(position);
        o.addComponent<BoxCollider>().size = size;
        return o;
    }
    Rigidbody& body(GameObject& o, bool kinematic = false, bool gravity = true) {
        Rigidbody& rb = o.addComponent<Rigidbody>();
        rb.isKinematic = kinematic;
        rb.useGravity = gravity;
        return rb;
    }
    Ear& ear(GameObject& o) { return o.addComponent<Ear>(); }

    testing_support::TestEngine t;
    PhysicsWorld* world = nullptr;
};

} // namespace physics_test
