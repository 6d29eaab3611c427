#pragma once
// A camera looking along its object's forward (+z) with its up (+y), covering the whole screen.
// Screen points are pixels with the origin at the bottom-left; their z is the depth along the
// camera's forward. The main camera is the first enabled camera on an active object tagged
// "MainCamera". All of this is plain maths on the engine's screen size, so headless runs give the
// same answers as a window of that size.

#include "platform/core/Component.hpp"
#include "platform/core/Math.hpp"

namespace platform {

class Camera : public Component {
public:
    float fieldOfView = 60; ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color clearColor{0.49f, 0.71f, 0.87f, 1};
    bool orthographic = false;
    float orthographicSize = 5; ///< half the view's height in world units
    /// Distance fog towards the clear colour, from `fogStart` (none) to `fogEnd` (all clear colour).
    bool fog = false;
    float fogStart = 30;
    float fogEnd = 90;

    static void reflect(TypeBuilder<Camera>& t);

    static Camera* main(Engine& engine);

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    /// Pixels (origin bottom-left) and, as z, the depth along the camera's forward.
    Vec3 worldToScreenPoint(const Vec3& world) const;
    /// The world point at a screen point (pixels) and a depth along the camera's forward.
    Vec3 screenToWorldPoint(const Vec3& screen) const;
    /// From the near plane through a screen point (pixels; z is ignored).
    Ray screenPointToRay(const Vec3& screen) const;
    Ray screenPointToRay(const Vec2& screen) const { return screenPointToRay(Vec3(screen, 0)); }

    /// The camera's own space: x right, y up, z forward (left-handed, like the world).
    Mat4 worldToCameraMatrix() const;
    /// Matrices for drawing with OpenGL: the view flips z into GL's right-handed eye space.
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;

    void onEnable() override;
    void onDisable() override;

private:
    float halfHeightAt(float depth) const;
};

} // namespace platform
