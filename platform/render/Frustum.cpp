#include "platform/render/Frustum.hpp"

namespace platform {

Frustum Frustum::fromMatrix(const Mat4& m) {
    Frustum f;
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(Vec3(planes[i]));
        f.planes_[i] = len > 0 ? planes[i] / len : planes[i];
        f.reach_[i] = glm::abs(Vec3(f.planes_[i]));
    }
    return f;
}

bool Frustum::intersects(const Bounds& box) const {
    for (int i = 0; i < 6; ++i) {
        const Vec4& p = planes_[i];
        const float reach = glm::dot(box.extents, reach_[i]);
        if (glm::dot(Vec3(p), box.center) + p.w + reach < 0) return false;
    }
    return true;
}

bool Frustum::contains(const Vec3& point, float radius) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), point) + p.w + radius < 0) return false;
    return true;
}

} // namespace platform
