/*
 * Turns a collider description and an object's scale into a Bullet shape, and works out the volume
 * and world box of the same shape. Building and resizing take their dimensions from the same
 * scaling helpers, which is what keeps a resized shape equal to a new one; a change to the rules
 * belongs in those helpers. Negative scales count by their size, except where a collider's centre
 * is offset. No state is kept between calls.
 */
#include "platform/physics/bullet/Shapes.hpp"

#include "platform/physics/bullet/Convert.hpp"

#include <algorithm>
#include <cmath>

namespace platform::bullet {

namespace {

// The least half extent or radius given to Bullet, so a scale of zero still yields a shape with
// some size.
constexpr float kMinExtent = 1e-4f;
constexpr float kDefaultMargin = 0.04f;

struct Capsule {
    float radius;
    float halfSegment; // half the length between the cap centres
    int axis;
};

// The height includes both caps, and the radius grows with the larger of the two scales across the
// axis. Radius 0.5 and height 2 along y at scale (1, 2, 3) give a radius of 1.5, a height of 4 and
// a half segment of 2 - 1.5 = 0.5.
Capsule scaledCapsule(const ColliderShape& s, const Vec3& scale) {
    const Vec3 a = glm::abs(scale);
    // Clamped because the axis also indexes the scale below.
    const int axis = std::clamp(s.direction, 0, 2);
    const float across = axis == 0 ? std::max(a.y, a.z) : axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
    const float radius = std::max(kMinExtent, s.radius * across);
    const float height = std::max(0.0f, s.height * a[axis]);
    // A capsule no taller than its diameter has no segment left and acts as a sphere.
    return {radius, std::max(0.0f, height * 0.5f - radius), axis};
}

struct Box {
    Vec3 half;
    float margin;
};

Box scaledBox(const ColliderShape& s, const Vec3& scale) {
    const Vec3 half = glm::max(glm::abs(s.size) * glm::abs(scale) * 0.5f, Vec3(kMinExtent));
    // Bullet keeps the margin inside the box; a thin box needs a thinner one to stay a box.
    const float smallest = std::min({half.x, half.y, half.z});
    // The margin is a fifth of the smallest half extent until that reaches 0.2: a half extent of
    // 0.05 gets 0.01, and one of 0.5 gets the full 0.04.
    return {half, std::min(kDefaultMargin, smallest * 0.2f)};
}

// A sphere cannot be stretched, so the largest axis decides: radius 0.5 at scale (1, 2, 3) becomes
// 1.5.
float scaledSphereRadius(const ColliderShape& s, const Vec3& scale) {
    const Vec3 a = glm::abs(scale);
    return std::max(kMinExtent, s.radius * std::max({a.x, a.y, a.z}));
}

} // namespace

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s, const Vec3& scale) {
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        const Box b = scaledBox(s, scale);
        auto box = std::make_unique<btBoxShape>(toBt(b.half));
        // setMargin takes the change out of the inner box, so the outer half extents stay as
        // given.
        box->setMargin(b.margin);
        return box;
    }
    case ColliderShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(scaledSphereRadius(s, scale));
    case ColliderShape::Kind::Capsule: {
        const Capsule c = scaledCapsule(s, scale);
        // Bullet's capsule height is the distance between the cap centres, without the caps.
        const float segment = c.halfSegment * 2.0f;
        if (c.axis == 0) return std::make_unique<btCapsuleShapeX>(c.radius, segment);
        if (c.axis == 2) return std::make_unique<btCapsuleShapeZ>(c.radius, segment);
        return std::make_unique<btCapsuleShape>(c.radius, segment);
    }
    }
    return std::make_unique<btSphereShape>(kMinExtent);
}

// Must follow makeShape case by case, down to the sphere that both fall back to.
std::size_t shapeBytes(const ColliderShape& s) {
    switch (s.kind) {
    case ColliderShape::Kind::Box:
        return sizeof(btBoxShape);
    case ColliderShape::Kind::Sphere:
        return sizeof(btSphereShape);
    case ColliderShape::Kind::Capsule:
        // One size serves all three axes only while this holds.
        static_assert(sizeof(btCapsuleShapeX) == sizeof(btCapsuleShape) &&
                      sizeof(btCapsuleShapeZ) == sizeof(btCapsuleShape));
        return sizeof(btCapsuleShape);
    }
    return sizeof(btSphereShape);
}

bool resizeShape(btCollisionShape& shape, const ColliderShape& s, const Vec3& scale) {
    // Dimensions are set directly with Bullet's local scaling left at one, so a resized shape is
    // exactly the one makeShape would build.
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        // The type is checked before the cast, which would otherwise treat another shape's memory
        // as a box.
        if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
        auto& box = static_cast<btBoxShape&>(shape);
        const Box b = scaledBox(s, scale);
        // The margin goes first, since setMargin recomputes the inner dimensions from the old
        // size. The next call then sets them outright, without the margin: 0.5 with a margin of
        // 0.04 is stored as 0.46.
        box.setMargin(b.margin);
        box.setImplicitShapeDimensions(toBt(b.half - Vec3(b.margin)));
        return true;
    }
    case ColliderShape::Kind::Sphere:
        if (shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
        static_cast<btSphereShape&>(shape).setUnscaledRadius(scaledSphereRadius(s, scale));
        return true;
    case ColliderShape::Kind::Capsule: {
        if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
        auto& capsule = static_cast<btCapsuleShape&>(shape);
        const Capsule c = scaledCapsule(s, scale);
        // The up axis is fixed by the class that was constructed, so another axis needs a new
        // shape.
        if (capsule.getUpAxis() != c.axis) return false;
        // Bullet keeps the half segment on the up axis and the radius on the other two: (r, half
        // segment, r) for y.
        btVector3 dimensions(c.radius, c.radius, c.radius);
        dimensions[c.axis] = c.halfSegment;
        capsule.setImplicitShapeDimensions(dimensions);
        // A capsule's margin is its whole radius; Bullet refreshes it from the dimensions here.
        capsule.setLocalScaling(btVector3(1, 1, 1));
        return true;
    }
    }
    return false;
}

// Each kind has a floor of 1e-9, so a flattened shape still carries some weight.
float shapeVolume(const ColliderShape& s, const Vec3& scale) {
    const Vec3 a = glm::abs(scale);
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        const Vec3 size = glm::abs(s.size) * a;
        return std::max(size.x * size.y * size.z, 1e-9f);
    }
    case ColliderShape::Kind::Sphere: {
        const float r = s.radius * std::max({a.x, a.y, a.z});
        return std::max(4.0f / 3.0f * math::kPi * r * r * r, 1e-9f);
    }
    case ColliderShape::Kind::Capsule: {
        const Capsule c = scaledCapsule(s, scale);
        const float r = c.radius;
        // A cylinder plus the two caps as one sphere: radius 0.5 and half segment 0.5 give about
        // 0.785 + 0.524 = 1.309.
        return std::max(math::kPi * r * r * (c.halfSegment * 2.0f) + 4.0f / 3.0f * math::kPi * r * r * r,
                        1e-9f);
    }
    }
    return 1e-9f;
}

Bounds shapeBounds(const ColliderShape& s, const Vec3& position, const Quat& rotation, const Vec3& scale) {
    // The signed scale is used here, so a mirrored object moves the centre to its other side:
    // centre x 1 at scale -2 lands at -2.
    const Vec3 center = position + rotation * (s.center * scale);
    const Mat3 r = glm::mat3_cast(rotation);
    Mat3 absR;
    for (int c = 0; c < 3; ++c)
        absR[c] = glm::abs(r[c]);
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        const Vec3 half = glm::abs(s.size) * glm::abs(scale) * 0.5f;
        // Absolute rotation entries add up each axis's reach: a half extent of 1 all round, turned
        // 45 degrees about y, reaches about 1.414 in x and z and still 1 in y.
        return {center, absR * half};
    }
    case ColliderShape::Kind::Sphere: {
        const Vec3 a = glm::abs(scale);
        return {center, Vec3(s.radius * std::max({a.x, a.y, a.z}))};
    }
    case ColliderShape::Kind::Capsule: {
        const Capsule c = scaledCapsule(s, scale);
        Vec3 axis(0);
        axis[c.axis] = 1;
        // The box spans the segment's reach along each world axis, widened by the radius, which no
        // rotation changes.
        return {center, glm::abs(rotation * axis) * c.halfSegment + Vec3(c.radius)};
    }
    }
    return {center, Vec3(0)};
}

} // namespace platform::bullet
