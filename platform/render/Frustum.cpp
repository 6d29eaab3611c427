/*
 * Turns a clip matrix into six unit-length planes and packs them, or the planes of two volumes,
 * into lanes of four for the box tests. Plane i sits in group i / 4, lane i % 4, and both
 * functions must keep to that layout. Normals point inwards, so a negative sum means outside.
 */
#include "platform/render/Frustum.hpp"

namespace platform {

Frustum Frustum::fromMatrix(const Mat4& m) {
    Frustum f;
    // glm stores columns first, so a row takes element i of each column.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vec4 planes[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(Vec3(planes[i]));
        // Dividing by the normal's length makes w and the sums true distances; a zero normal is
        // left undivided.
        const Vec4 p = len > 0 ? planes[i] / len : planes[i];
        const int v = i / 4, l = i % 4;
        f.nx_[v][l] = p.x;
        f.ny_[v][l] = p.y;
        f.nz_[v][l] = p.z;
        f.w_[v][l] = p.w;
        f.rx_[v][l] = std::abs(p.x);
        f.ry_[v][l] = std::abs(p.y);
        f.rz_[v][l] = std::abs(p.z);
    }
    return f;
}

FrustumPair::FrustumPair(const Frustum& a, const Frustum& b) {
    // Plane i of a goes to lane i of the first eight, plane i of b to lane 6 + i.
    for (int i = 0; i < 12; ++i) {
        const Frustum& f = i < 6 ? a : b;
        const int from = i < 6 ? i : i - 6;
        const int fv = from / 4, fl = from % 4;
        const int v = i / 4, l = i % 4;
        nx_[v][l] = f.nx_[fv][fl];
        ny_[v][l] = f.ny_[fv][fl];
        nz_[v][l] = f.nz_[fv][fl];
        w_[v][l] = f.w_[fv][fl];
        rx_[v][l] = f.rx_[fv][fl];
        ry_[v][l] = f.ry_[fv][fl];
        rz_[v][l] = f.rz_[fv][fl];
    }
}

} // namespace platform
