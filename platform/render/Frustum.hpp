#pragma once
// The six planes of a view volume, taken from a GL clip matrix, for culling boxes.

#include "platform/core/Math.hpp"

#include <cmath>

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
    // Plane components by lane rather than by plane, so one test runs four planes at a time with
    // no branch per plane. The last two lanes hold planes nothing lies outside of: no normal, and
    // infinitely far, so not even a negative radius reaches past them.
    using Lanes = float __attribute__((vector_size(16)));
    Lanes nx_[2] = {}, ny_[2] = {}, nz_[2] = {};
    Lanes w_[2] = {Lanes{}, Lanes{0, 0, INFINITY, INFINITY}};
    /// Each plane's normal with its signs dropped: how far a box's extents reach across it.
    Lanes rx_[2] = {}, ry_[2] = {}, rz_[2] = {};
};

} // namespace platform
