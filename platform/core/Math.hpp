#pragma once
// Vector maths of the engine layer. Space is left-handed with y up: x right, y up, z forward.
// Euler angles are degrees applied z first, then x, then y (R = Ry * Rx * Rz).

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>

namespace platform {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Mat3 = glm::mat3;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    Vec4 toVec4() const { return {r, g, b, a}; }
    static Color lerp(const Color& a, const Color& b, float t);
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight{1, 0, 0};
inline const Vec3 kUp{0, 1, 0};

inline Quat identity() {
    return Quat(1, 0, 0, 0);
}

/// Rotation from Euler degrees, applied z, then x, then y.
Quat fromEuler(const Vec3& degrees);
/// Euler degrees of a rotation, each in [0, 360), the x angle decomposed in [-90, 90].
Vec3 toEuler(const Quat& q);
/// Rotation about an axis by degrees.
Quat angleAxis(float degrees, const Vec3& axis);
/// Rotation whose forward is `forward` and whose up leans towards `up`; identity for a zero forward.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);
/// Rotation from `from` towards `to` by at most `maxDegrees`.
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
/// Angle in degrees between two rotations.
float angle(const Quat& a, const Quat& b);
Quat slerp(const Quat& a, const Quat& b, float t);

float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);

/// The critically damped spring used for smoothed motion. The smoothing time is taken as at least
/// 0.0001; `velocity` is the caller's state; the result never overshoots the target.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = INFINITY);
Vec3 smoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = INFINITY);

/// Nearest integer, exact halves to the even one.
int roundToInt(float v);
float clamp01(float v);
float lerp(float a, float b, float t);
float inverseLerp(float a, float b, float v);
/// Wraps degrees into [0, 360).
float wrapDegrees(float degrees);

/// "(x, y, z)" with two decimals, the form log lines use for vectors.
std::string toString(const Vec3& v);
std::string toString(const Vec2& v);

} // namespace math

/// Axis-aligned box by centre and half size.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    void encapsulate(const Vec3& point);
    void encapsulate(const Bounds& other);
    bool contains(const Vec3& point) const;
    bool intersects(const Bounds& other) const;
    static Bounds fromMinMax(const Vec3& mn, const Vec3& mx) { return {(mn + mx) * 0.5f, (mx - mn) * 0.5f}; }
};

/// A half line from an origin along a unit direction (camera picking, physics queries).
struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

} // namespace platform
