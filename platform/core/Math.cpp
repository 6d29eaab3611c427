/*
 * Implements the rotation, smoothing, interpolation and box helpers of the engine layer. Rotations
 * are quaternions inside and degrees at the interface, and toEuler undoes the axis order that
 * fromEuler builds. The functions keep no state of their own: smoothDamp carries its motion from
 * call to call in the caller's velocity. Much of the care goes into rounding, zero lengths and
 * landing exactly on a target.
 */
#include "platform/core/Math.hpp"

#include <algorithm>
#include <cstdio>

namespace platform {

Color Color::lerp(const Color& a, const Color& b, float t) {
    // Here t is not clamped, unlike in math::lerp, so values outside 0 to 1 extrapolate.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

Quat angleAxis(float degrees, const Vec3& axis) {
    // The axis may have any length except zero, since normalising divides by it.
    return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat fromEuler(const Vec3& d) {
    return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

float wrapDegrees(float degrees) {
    // fmod keeps the sign of its input: -450 gives -90, and adding 360 makes it 270.
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // fmod can hand back 360 for tiny negative inputs once the addition rounds.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 toEuler(const Quat& qIn) {
    const Mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm is column-major: m[col][row].
    const float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1];
    const float m00 = m[0][0], m20 = m[0][2];
    // For Ry * Rx * Rz this element is -sin x. Rounding can push it just past 1, where asin would
    // return NaN, hence the clamp.
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Beyond about 89.7 degrees of x, cos x nears zero and the arguments of both atan2 calls fade
    // into rounding noise.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Gimbal lock: the z angle is folded into y.
        y = std::atan2(-m20, m00);
        // At x = 90 only y - z can be recovered, so (90, 30, 10) reads back as (90, 20, 0). At x =
        // -90 it is y + z.
        z = 0;
    }
    auto clean = [](float deg) {
        float w = wrapDegrees(deg);
        // Keep readings such as 359.99998 from standing in for 0.
        if (std::abs(w - 360.0f) < 1e-4f) w = 0;
        if (std::abs(w) < 1e-4f) w = 0;
        return w;
    };
    // Negative angles wrap as well: an x of -30 is returned as 330.
    return {clean(x * kRad2Deg), clean(y * kRad2Deg), clean(z * kRad2Deg)};
}

Quat lookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    const float len = glm::length(forwardIn);
    if (len < 1e-6f) return identity();
    const Vec3 f = forwardIn / len;
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Forward parallel to up: pick any right that is perpendicular.
        r = glm::cross(std::abs(f.y) < 0.9f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    // f and r are perpendicular unit vectors, so u already has unit length. The operand order
    // matters: forward (0, 0, 1) with up (0, 1, 0) gives r = (1, 0, 0) and u = (0, 1, 0).
    const Vec3 u = glm::cross(f, r);
    Mat3 m(r, u, f); // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped; the cap keeps
    // acos in its domain.
    const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    const float a = angle(from, to);
    // angle returns exactly 0 for rotations closer than about 0.16 degrees, so this both finishes
    // the turn and avoids dividing by zero.
    if (a == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / a));
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    // The zero test still matters when maxDelta is negative, because the first test then fails for
    // a zero length.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float original = target;
    const float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    // The goal is pulled in to match the clamped change, which limits the speed; original keeps
    // the true goal for the overshoot test.
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    if ((original - current > 0.0f) == (result > original)) {
        result = original;
        // result now equals original, so landing on the target also stops the motion.
        velocity = dt > 0 ? (result - original) / dt : 0.0f;
    }
    return result;
}

Vec3 smoothDamp(const Vec3& current, const Vec3& targetIn, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec3 change = current - targetIn;
    const Vec3 original = targetIn;
    const float maxChange = maxSpeed * smoothTime;
    const float len = glm::length(change);
    // The cap applies to the length, not to each component, so the direction of travel is kept.
    if (len > maxChange) change = change / len * maxChange;
    const Vec3 target = current - change;
    const Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    Vec3 result = target + (change + temp) * e;
    // Never overshoot: if the result passed the target, land on it.
    if (glm::dot(original - current, result - original) > 0.0f) {
        result = original;
        velocity = dt > 0 ? (result - original) / dt : Vec3(0);
    }
    return result;
}

int roundToInt(float v) {
    // Follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(v));
}
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
float inverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero. Reversed ends work: (10, 0, 2.5) gives -7.5 / -10 = 0.75.
    return a == b ? 0.0f : clamp01((v - a) / (b - a));
}

std::string toString(const Vec3& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}
std::string toString(const Vec2& v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", v.x, v.y);
    return buf;
}

} // namespace math

void Bounds::encapsulate(const Vec3& p) {
    // Both corners are computed before the box is overwritten. A default box is a point at the
    // origin, so growing one keeps the origin inside.
    const Vec3 mn = glm::min(min(), p), mx = glm::max(max(), p);
    *this = fromMinMax(mn, mx);
}
void Bounds::encapsulate(const Bounds& o) {
    const Vec3 mn = glm::min(min(), o.min()), mx = glm::max(max(), o.max());
    *this = fromMinMax(mn, mx);
}
bool Bounds::contains(const Vec3& p) const {
    const Vec3 a = min(), b = max();
    return p.x >= a.x && p.y >= a.y && p.z >= a.z && p.x <= b.x && p.y <= b.y && p.z <= b.z;
}
bool Bounds::intersects(const Bounds& o) const {
    const Vec3 a = min(), b = max(), c = o.min(), d = o.max();
    // Boxes that merely touch count as intersecting, just as contains accepts points on a face.
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
}

} // namespace platform
