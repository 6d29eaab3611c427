/*
 * Converts between world points, camera space and screen pixels, and builds the matrices for
 * drawing. Each call reads the transform, the fields and the screen size afresh, so nothing has to
 * be refreshed after a change. The point conversions share one measure, half the view's height at
 * a depth, which also covers the difference between perspective and orthographic views. Enabling
 * and disabling the component adds it to and removes it from the render system, if there is one.
 */
#include "platform/render/Camera.hpp"

#include "platform/core/Engine.hpp"
#include "platform/render/RenderSystem.hpp"

#include <algorithm>

namespace platform {

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("clearColor", &Camera::clearColor)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("fog", &Camera::fog)
        .field("fogStart", &Camera::fogStart)
        .field("fogEnd", &Camera::fogEnd);
}

Camera* Camera::main(Engine& engine) {
    // With a render system its answer is final, even when it is null.
    if (auto* rs = engine.subsystem<RenderSystem>()) return rs->mainCamera();
    // Without the render module (bare test engines) the same rule is applied by a search.
    for (GameObject* o : engine.findAllWithTag("MainCamera"))
        for (Camera* c : o->getComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

// At least one pixel, so a screen of zero size does not make the aspect or the pixel conversions
// divide by zero.
int Camera::pixelWidth() const {
    return std::max(1, engine().screen().width);
}
int Camera::pixelHeight() const {
    return std::max(1, engine().screen().height);
}
float Camera::aspect() const {
    return float(pixelWidth()) / float(pixelHeight());
}

// At 60 degrees and depth 10 this is 10 * tan(30°), about 5.77. A depth behind the camera gives a
// negative result in perspective; an orthographic view ignores depth.
float Camera::halfHeightAt(float depth) const {
    if (orthographic) return orthographicSize;
    return depth * std::tan(std::clamp(fieldOfView, 0.01f, 179.0f) * 0.5f * math::kDeg2Rad);
}

// Built from position and rotation alone, so the object's scale does not distort the view.
Mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    return glm::inverse(glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation()));
}

Mat4 Camera::viewMatrix() const {
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * worldToCameraMatrix();
}

Mat4 Camera::projectionMatrix() const {
    // Keeps the near plane above zero and the far plane beyond it, or the depth range could
    // collapse in the projection.
    const float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect();
        return glm::ortho(-w, w, -h, h, n, f);
    }
    return glm::perspective(std::clamp(fieldOfView, 0.01f, 179.0f) * math::kDeg2Rad, aspect(), n, f);
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 local = Vec3(worldToCameraMatrix() * Vec4(world, 1.0f));
    const float h = halfHeightAt(local.z);
    // A point in the camera's own plane has no projection; it is sent far off screen, not to NaN.
    const float safeH = std::abs(h) < 1e-6f ? (h < 0 ? -1e-6f : 1e-6f) : h;
    const Vec2 ndc(local.x / (safeH * aspect()), local.y / safeH);
    // Maps -1..1 to 0..size: on an 800 pixel wide screen, 0 lands at 400. Points outside the view
    // are not clamped, and a negative z tells that the point is behind the camera.
    return {(ndc.x + 1.0f) * 0.5f * pixelWidth(), (ndc.y + 1.0f) * 0.5f * pixelHeight(), local.z};
}

// Undoes worldToScreenPoint: x 200 of 800 becomes -0.5, which is scaled by the view's half width
// at that depth and then moved into the world.
Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const Vec2 ndc(screen.x / pixelWidth() * 2.0f - 1.0f, screen.y / pixelHeight() * 2.0f - 1.0f);
    const float h = halfHeightAt(screen.z);
    const Vec3 local(ndc.x * h * aspect(), ndc.y * h, screen.z);
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Ray Camera::screenPointToRay(const Vec3& screen) const {
    const Vec3 origin = screenToWorldPoint({screen.x, screen.y, nearClipPlane});
    // Orthographic rays are parallel; perspective ones fan out from the camera's position, though
    // both start on the near plane.
    if (orthographic) return {origin, transform().forward()};
    return {origin, glm::normalize(origin - transform().position())};
}

void Camera::onEnable() {
    if (auto* rs = engine().subsystem<RenderSystem>()) rs->add(*this);
}

void Camera::onDisable() {
    if (auto* rs = engine().subsystem<RenderSystem>()) rs->remove(*this);
}

} // namespace platform
