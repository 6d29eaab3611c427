/*
 * Connects a Rigidbody component to its body in the Bullet scene through record_, which is null
 * while the body is out of the world. Setters store the field and then refresh the record, while
 * velocity, force and torque calls refresh first and act on the Bullet body directly. Without a
 * record, velocities read as zero, forces are dropped, and poses are read from and written to the
 * transform.
 */
#include "platform/physics/Rigidbody.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/bullet/Scene.hpp"

namespace platform {

using bullet::Scene;
using bullet::toBt;
using bullet::toVec;

void Rigidbody::onEnable() {
    world_ = engine().subsystem<PhysicsWorld>();
    if (!world_) {
        log::warning("rigid body on " + gameObject().path() +
                     " stays out of physics: no physics world installed");
        return;
    }
    world_->scene().addBody(*this);
}

void Rigidbody::onDisable() {
    // world_ is null when onEnable found no physics world, and then no body was added that would
    // need removing.
    if (world_) world_->scene().removeBody(*this);
}

Vec3 Rigidbody::velocity() const {
    return record_ ? toVec(record_->body->getLinearVelocity()) : Vec3(0);
}

// Applies the fields to the Bullet body now instead of at the next physics step. Out of the world
// the fields just keep their values.
void Rigidbody::refresh() {
    if (record_) world_->scene().refresh(*record_);
}

void Rigidbody::setKinematic(bool kinematic) {
    isKinematic = kinematic;
    refresh();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity = on;
    refresh();
}

void Rigidbody::setMass(float m) {
    mass = m;
    refresh();
}

void Rigidbody::setDrag(float d) {
    drag = d;
    refresh();
}

void Rigidbody::setAngularDrag(float d) {
    angularDrag = d;
    refresh();
}

void Rigidbody::setVelocity(const Vec3& v) {
    // Fields may have been assigned directly since the last step, so they are applied before the
    // velocity is set on the body.
    refresh();
    if (!record_ || isKinematic) return;
    // Bullet applies the axis factors to forces and contacts but not to a velocity set directly.
    record_->body->setLinearVelocity(toBt(v * Scene::linearFactor(constraints)));
    // A sleeping body is not simulated, so without waking it the new velocity would not move it.
    record_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
    return record_ ? toVec(record_->body->getAngularVelocity()) : Vec3(0);
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    refresh();
    if (!record_ || isKinematic) return;
    record_->body->setAngularVelocity(toBt(w * Scene::angularFactor(constraints)));
    record_->body->activate(true);
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    refresh();
    if (!record_ || isKinematic) return;
    btRigidBody& b = *record_->body;
    const Vec3 factor = Scene::linearFactor(constraints);
    // The same lower limit the mass field documents; it keeps the impulse division below from
    // dividing by zero.
    const float m = std::max(mass.get(), 1e-6f);
    b.activate(true);
    switch (mode) {
    case ForceMode::Force:
        b.applyCentralForce(toBt(force * factor));
        break;
    case ForceMode::Acceleration:
        // Bullet divides an applied force by the mass, so multiplying by it here leaves the
        // acceleration asked for.
        b.applyCentralForce(toBt(force * factor * m));
        break;
    case ForceMode::Impulse:
        // An impulse changes velocity by impulse over mass at once: 10 newton-seconds on a 2 kg
        // body add 5 metres per second.
        b.setLinearVelocity(b.getLinearVelocity() + toBt(force * factor / m));
        break;
    case ForceMode::VelocityChange:
        b.setLinearVelocity(b.getLinearVelocity() + toBt(force * factor));
        break;
    }
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    refresh();
    if (!record_ || isKinematic) return;
    btRigidBody& b = *record_->body;
    const btVector3 t = toBt(torque * Scene::angularFactor(constraints));
    b.activate(true);
    switch (mode) {
    case ForceMode::Force:
        b.applyTorque(t);
        break;
    case ForceMode::Acceleration:
        // Inverting the inverse inertia gives the inertia tensor, the turning counterpart of the
        // mass factor in addForce.
        b.applyTorque(b.getInvInertiaTensorWorld().inverse() * t);
        break;
    case ForceMode::Impulse:
        b.applyTorqueImpulse(t);
        break;
    case ForceMode::VelocityChange:
        b.setAngularVelocity(b.getAngularVelocity() + t);
        break;
    }
}

void Rigidbody::setConstraints(RigidbodyConstraints c) {
    constraints = c;
    refresh();
}

Vec3 Rigidbody::position() const {
    return record_ ? record_->objectPose().position : transform().position();
}

Quat Rigidbody::rotation() const {
    return record_ ? record_->objectPose().rotation : transform().rotation();
}

void Rigidbody::movePosition(const Vec3& p) {
    if (!record_) {
        transform().setPosition(p);
        return;
    }
    // The target waits in the record until the next physics step, so a second call before then
    // replaces the first.
    record_->hasMovePosition = true;
    record_->movePosition = p;
}

void Rigidbody::moveRotation(const Quat& q) {
    if (!record_) {
        transform().setRotation(q);
        return;
    }
    record_->hasMoveRotation = true;
    // Normalised because only a unit quaternion is a pure rotation; a zero quaternion has no
    // direction to normalise.
    record_->moveRotation = glm::normalize(q);
}

void Rigidbody::wakeUp() {
    if (record_) record_->body->activate(true);
}

bool Rigidbody::isSleeping() const {
    // A body outside the world counts as awake here; inWorld tells the two cases apart.
    return record_ && !record_->body->isActive();
}

} // namespace platform
