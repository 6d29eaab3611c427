#pragma once
// The six planes of a view volume, taken from a GL clip matrix, for culling boxes.

#include "platform/core/Math.hpp"

#include <cmath>
#include <cstdint>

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
        Mask outside = {};
        for (int v = 0; v < 2; ++v) {
            const Lanes reach = box.extents.x * rx_[v] + box.extents.y * ry_[v] + box.extents.z * rz_[v];
            const Lanes d =
                nx_[v] * box.center.x + ny_[v] * box.center.y + nz_[v] * box.center.z + w_[v] + reach;
            outside |= d < zero;
        }
        return noLane(outside);
    }
    /// The largest distance of a plane from the origin, infinite or not a number when a plane is.
    float farthestPlane() const {
        float far = 0;
        for (int i = 0; i < 6; ++i) {
            const float w = std::abs(w_[i / 4][i % 4]);
            far = w > far || w != w ? w : far;
        }
        return far;
    }
    bool contains(const Vec3& point, float radius = 0) const {
        const Lanes zero = {};
        Mask outside = {};
        for (int v = 0; v < 2; ++v) {
            const Lanes d = nx_[v] * point.x + ny_[v] * point.y + nz_[v] * point.z + w_[v] + radius;
            outside |= d < zero;
        }
        return noLane(outside);
    }

private:
    friend class FrustumPair;
    // Plane components by lane rather than by plane, so one test runs four planes at a time with
    // no branch per plane. The last two lanes hold planes nothing lies outside of: no normal, and
    // infinitely far, so not even a negative radius reaches past them.
    using Lanes = float __attribute__((vector_size(16)));
    /// A comparison's answer per lane: all bits set where it holds. Kept as integers, so telling
    /// whether any plane has the box outside is a bit test, not a float sum.
    using Mask = std::int32_t __attribute__((vector_size(16)));
    static bool noLane(Mask m) {
        // Read as two 64-bit halves: two moves out of the vector register instead of four.
        using Halves = std::uint64_t __attribute__((vector_size(16)));
        const Halves h = reinterpret_cast<Halves>(m);
        return (h[0] | h[1]) == 0;
    }
    Lanes nx_[2] = {}, ny_[2] = {}, nz_[2] = {};
    Lanes w_[2] = {Lanes{}, Lanes{0, 0, INFINITY, INFINITY}};
    /// Each plane's normal with its signs dropped: how far a box's extents reach across it.
    Lanes rx_[2] = {}, ry_[2] = {}, rz_[2] = {};
};

/// Two volumes judged at once (the view and the light's shadow volume): their twelve planes fill
/// three groups of lanes where each alone needs two, and the box is spread over the lanes once.
/// Every plane's sum is the one Frustum::intersects takes, so the answers are the same.
class FrustumPair {
public:
    FrustumPair(const Frustum& a, const Frustum& b);
    struct Inside {
        bool a, b;
    };
    Inside intersects(const Bounds& box) const {
        Frustum::Lanes d[3];
        sums(box, d);
        return inside(d);
    }
    /// The answers, with the smallest of each volume's plane sums (those that are not a number
    /// left out): how far the box reaches inside the nearest plane (below zero: how far it lies
    /// outside the farthest-out one). A box that moves by less than this keeps its answer.
    struct Margins {
        Inside inside;
        float nearestA, nearestB;
    };
    Margins margins(const Bounds& box) const {
        using Lanes = Frustum::Lanes;
        using Mask = Frustum::Mask;
        Lanes d[3];
        sums(box, d);
        // Lanes that are not a number, or belong to the other volume, count as infinitely far in.
        const Lanes far = {INFINITY, INFINITY, INFINITY, INFINITY};
        const auto pick = [](Mask m, Lanes yes, Lanes no) {
            return reinterpret_cast<Lanes>((m & reinterpret_cast<Mask>(yes)) |
                                           (~m & reinterpret_cast<Mask>(no)));
        };
        const auto smaller = [&](Lanes x, Lanes y) { return pick(x < y, x, y); };
        const auto nearest = [&](Lanes x) {
            const Lanes y = smaller(x, __builtin_shufflevector(x, x, 2, 3, 0, 1));
            return smaller(y, __builtin_shufflevector(y, y, 1, 0, 3, 2))[0];
        };
        const Lanes numbers[3] = {pick(d[0] == d[0], d[0], far), pick(d[1] == d[1], d[1], far),
                                  pick(d[2] == d[2], d[2], far)};
        return {inside(d), nearest(smaller(numbers[0], pick(kAHalf, numbers[1], far))),
                nearest(smaller(numbers[2], pick(kBHalf, numbers[1], far)))};
    }

private:
    // The middle group holds the last two planes of a, then the first two of b.
    static constexpr Frustum::Mask kAHalf = {-1, -1, 0, 0};
    static constexpr Frustum::Mask kBHalf = {0, 0, -1, -1};
    void sums(const Bounds& box, Frustum::Lanes d[3]) const {
        for (int v = 0; v < 3; ++v) {
            const Frustum::Lanes reach =
                box.extents.x * rx_[v] + box.extents.y * ry_[v] + box.extents.z * rz_[v];
            d[v] = nx_[v] * box.center.x + ny_[v] * box.center.y + nz_[v] * box.center.z + w_[v] + reach;
        }
    }
    static Inside inside(const Frustum::Lanes d[3]) {
        const Frustum::Lanes zero = {};
        const Frustum::Mask out[3] = {d[0] < zero, d[1] < zero, d[2] < zero};
        return {Frustum::noLane(out[0] | (out[1] & kAHalf)), Frustum::noLane(out[2] | (out[1] & kBHalf))};
    }

    Frustum::Lanes nx_[3] = {}, ny_[3] = {}, nz_[3] = {}, w_[3] = {};
    Frustum::Lanes rx_[3] = {}, ry_[3] = {}, rz_[3] = {};
};

} // namespace platform
