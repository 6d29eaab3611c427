#pragma once
// The six planes of a view volume, taken from a GL clip matrix, for culling boxes.

#include "platform/core/Math.hpp"

namespace platform {

class Frustum {
public:
    Frustum() = default;
    /// Planes of the volume that `clip` maps into the GL clip cube.
    static Frustum fromMatrix(const Mat4& clip);
    /// False only when the box lies wholly outside one plane (a box near a corner may pass).
    bool intersects(const Bounds& box) const;
    bool contains(const Vec3& point, float radius = 0) const;

private:
    Vec4 planes_[6] = {};
    /// Each plane's normal with its signs dropped: how far a box's extents reach across it.
    Vec3 reach_[6] = {};
};

} // namespace platform
