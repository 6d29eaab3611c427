#pragma once
// Bullet shapes from collider descriptions, with the object's scale applied.

#include "platform/core/Math.hpp"
#include "platform/physics/Collider.hpp"

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <memory>

namespace platform::bullet {

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& shape, const Vec3& scale);
/// The bytes of the Bullet object makeShape builds for the shape.
std::size_t shapeBytes(const ColliderShape& shape);
/// Gives a shape made by makeShape the dimensions of a new description or scale, in place, so
/// nothing holding the shape has to let go of it. False if the shape is of another kind (or a
/// capsule along another axis): it has to be made afresh.
bool resizeShape(btCollisionShape& shape, const ColliderShape& s, const Vec3& scale);
/// Volume of the scaled shape, which weighs its share of a compound's centre of mass.
float shapeVolume(const ColliderShape& shape, const Vec3& scale);
/// World box of a shape whose object has the given world pose and scale.
Bounds shapeBounds(const ColliderShape& shape, const Vec3& position, const Quat& rotation, const Vec3& scale);

} // namespace platform::bullet
