#pragma once
// A rigid body: moves its object, and the colliders on it and its children, as one compound body.
// Dynamic bodies are moved by the simulation and write their world pose back onto the transform
// after every physics step; a transform written by code (or moved with its parent) is taken over
// at the next step, velocity kept. Kinematic bodies follow their transform (or movePosition and
// moveRotation) and push dynamic bodies without being pushed, except a dynamic body they ride on
// (one above them in the hierarchy), which they only touch. Fields may be written directly; the
// next physics step applies them (see PhysicsField).

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"
#include "platform/physics/ForceMode.hpp"
#include "platform/physics/PhysicsField.hpp"
#include "platform/physics/RigidbodyConstraints.hpp"

namespace platform {

class PhysicsWorld;
namespace bullet {
struct BodyRecord;
class Scene;
} // namespace bullet

class Rigidbody : public Component {
public:
    /// Kilograms; values below 1e-6 (zero, negative) are taken as 1e-6.
    PhysicsField<float> mass = 1;
    PhysicsField<bool> isKinematic = false;
    PhysicsField<bool> useGravity = true;
    /// Linear damping: velocity shrinks by the factor 1 / (1 + drag * step) each physics step.
    PhysicsField<float> drag = 0;
    PhysicsField<float> angularDrag = 0.05f;
    PhysicsField<RigidbodyConstraints> constraints = None;

    static void reflect(TypeBuilder<Rigidbody>& t) {
        t.field("mass", &Rigidbody::mass)
            .field("isKinematic", &Rigidbody::isKinematic)
            .field("useGravity", &Rigidbody::useGravity)
            .field("drag", &Rigidbody::drag)
            .field("angularDrag", &Rigidbody::angularDrag)
            .field("constraints", &Rigidbody::constraints);
    }

    /// World velocity of the centre of mass.
    Vec3 velocity() const;
    /// Frozen axes stay at zero.
    void setVelocity(const Vec3& v);
    /// World angular velocity, radians per second.
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    /// World-space force through the centre of mass; ignored by kinematic bodies.
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    /// Switching keeps the pose. A body that became dynamic after a physics step as kinematic
    /// starts at rest; switching there and back between two steps changes nothing.
    void setKinematic(bool kinematic);
    bool isKinematicBody() const { return isKinematic; }
    void setUseGravity(bool on);
    /// Also zeroes the velocity along the axes that become frozen.
    void setConstraints(RigidbodyConstraints c);
    void setMass(float m);
    void setDrag(float d);
    void setAngularDrag(float d);

    /// World pose of the body's object as the simulation has it.
    Vec3 position() const;
    Quat rotation() const;
    /// Moves the body to a world position at the next physics step (kinematic bodies sweep there,
    /// pushing what is in the way; dynamic bodies are placed there).
    void movePosition(const Vec3& p);
    void moveRotation(const Quat& q);
    void wakeUp();
    bool isSleeping() const;
    /// Part of the physics world right now (enabled, on an active object, world installed).
    bool inWorld() const { return record_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class bullet::Scene;
    void refresh();
    bullet::BodyRecord* record_ = nullptr;
    PhysicsWorld* world_ = nullptr;
};

} // namespace platform
