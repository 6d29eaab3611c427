#pragma once
// Interfaces a component implements to hear about its object's physics meetings. Both reach every
// component of the two objects involved (enabled or not, as long as the object is active), once
// when the meeting begins and again only after the two have separated.

#include "platform/core/Math.hpp"

#include <vector>

namespace platform {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vec3 point{0};
    /// Unit normal pointing from the other body towards the one being told.
    Vec3 normal{0};
    /// Negative while the two overlap.
    float separation = 0;
};

/// The other side of a first contact, as seen by the side being told.
struct Collision {
    /// The other side's rigid body object, or its collider's object when it has no body.
    GameObject* gameObject = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    std::vector<ContactPoint> contacts;
};

class TriggerListener {
public:
    virtual ~TriggerListener() = default;
    /// `other` entered one of this object's trigger volumes, or this object entered `other`'s.
    virtual void onTriggerEnter(Collider& other) = 0;
};

class ContactListener {
public:
    virtual ~ContactListener() = default;
    virtual void onCollisionEnter(const Collision& collision) = 0;
};

} // namespace platform
