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
    bool intersects(const Bounds& box) const {
        // Summed in the order of the plane-by-plane form (normal . centre, then w, then the reach),
        // so a box on the edge of the volume is judged the same either way.
        const Lanes zero = {};
        Lanes outside = {};
        for (int v = 0; v < 2; ++v) {
            const Lanes reach = box.extents.x * rx_[v] + box.extents.y * ry_[v] + box.extents.z * rz_[v];
            const Lanes d =
                nx_[v] * box.center.x + ny_[v] * box.center.y + nz_[v] * box.center.z + w_[v] + reach;
            outside = outside + (d < zero ? Lanes{1, 1, 1, 1} : zero);
        }
        return outside[0] + outside[1] + outside[2] + outside[3] == 0;
    }
    bool contains(const Vec3& point, float radius = 0) const {
        const Lanes zero = {};
        Lanes outside = {};
        for (int v = 0; v < 2; ++v) {
            const Lanes d = nx_[v] * point.x + ny_[v] * point.y + nz_[v] * point.z + w_[v] + radius;
            outside = outside + (d < zero ? Lanes{1, 1, 1, 1} : zero);
        }
        return outside[0] + outside[1] + outside[2] + outside[3] == 0;
    }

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
