#pragma once
// Between the engine's vector types and Bullet's. Both use the same component order and the same
// quaternion product, so nothing is mirrored here.

#include "platform/core/Math.hpp"

#include <btBulletDynamicsCommon.h>

namespace platform::bullet {

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform toBt(const Vec3& p, const Quat& q) {
    return btTransform(toBt(q), toBt(p));
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

struct Pose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 apply(const Vec3& p) const { return position + rotation * p; }
    Pose operator*(const Pose& local) const { return {apply(local.position), rotation * local.rotation}; }
    Pose inverse() const {
        const Quat inv = glm::inverse(rotation);
        return {inv * -position, inv};
    }
    btTransform toBt() const { return bullet::toBt(position, rotation); }
    static Pose of(const btTransform& t) { return {toVec(t.getOrigin()), toQuat(t.getRotation())}; }
};

} // namespace platform::bullet
