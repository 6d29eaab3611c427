/*
 * Checks how a camera maps between world points, screen pixels and rays, and which camera counts
 * as the main one. Each test gets a fresh engine with rendering installed, then builds cameras
 * through the fixture with a chosen pose and tag. Conversions are checked against each other by
 * round trips and against pixel positions worked out by hand. Screen z carries the depth along the
 * camera's forward axis throughout.
 */
#include "support/TestEngine.hpp"

#include "platform/render/Camera.hpp"
#include "platform/render/RenderModule.hpp"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestEngine;

namespace {

class CameraTest : public ::testing::Test {
protected:
    // Runs before each test body, so rendering is installed before a camera is added.
    void SetUp() override { installRender(t.engine()); }
    Camera& makeCamera(const Vec3& position, const Vec3& euler, const std::string& tag = "MainCamera") {
        GameObject& o = t->createObject("Camera");
        o.setTag(tag);
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        return o.addComponent<Camera>();
    }
    TestEngine t;
};

// Compares axis by axis, so a failure shows which coordinate is off; the label tells which case it
// came from.
void expectNear(const Vec3& a, const Vec3& b, float tolerance, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

} // namespace

TEST_F(CameraTest, WorldToScreenAndBackReturnsThePointAndDepthIsAlongForward) {
    struct Case {
        Vec3 position, euler;
        bool orthographic;
        float fov;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, false, 60},
        {{0, 8, -10.6f}, {29, 0, 0}, false, 44},
        {{3, -2, 5}, {-20, 135, 10}, false, 90},
        {{-4, 6, 1}, {60, -70, 0}, true, 60},
    };
    const Vec3 points[] = {{0, 0, 12}, {1.5f, 2.5f, 4}, {-3, 0.5f, 20}, {10, -4, 30}};
    for (const Case& c : cases) {
        Camera& cam = makeCamera(c.position, c.euler);
        cam.orthographic = c.orthographic;
        cam.fieldOfView = c.fov;
        cam.orthographicSize = 7;
        for (const Vec3& local : points) {
            // Points placed in front of the camera, whatever its pose.
            const Vec3 world = cam.transform().transformPoint(local);
            const Vec3 screen = cam.worldToScreenPoint(world);
            // Depth is the projection on forward, not the distance: local point (1.5, 2.5, 4) has
            // depth 4 though it lies about 4.95 away.
            const float alongForward =
                glm::dot(world - cam.transform().position(), cam.transform().forward());
            EXPECT_NEAR(screen.z, alongForward, 1e-3f);
            expectNear(cam.screenToWorldPoint(screen), world, 2e-3f,
                       "round trip of " + math::toString(local));
        }
        // Removed at once, so each pose is tested with no camera left over from the one before.
        t->destroyImmediate(cam.gameObject());
    }
}

TEST_F(CameraTest, ScreenPixelsFollowTheScreenSizeAndTheVerticalFieldOfView) {
    t->screen().width = 1080;
    t->screen().height = 1920;
    Camera& cam = makeCamera({0, 0, 0}, {0, 0, 0});
    cam.fieldOfView = 60;
    // Half the view height at depth 10 is 10 * tan(30°), about 5.77. The aspect of 0.5625 makes
    // half the width about 3.25.
    const float d = 10, half = d * std::tan(30 * math::kDeg2Rad), aspect = 1080.0f / 1920.0f;
    expectNear(cam.worldToScreenPoint({0, 0, d}), {540, 960, d}, 1e-2f, "straight ahead is the centre");
    expectNear(cam.worldToScreenPoint({0, half, d}), {540, 1920, d}, 1e-2f, "top edge of the view");
    expectNear(cam.worldToScreenPoint({-half * aspect, -half, d}), {0, 0, d}, 1e-2f,
               "bottom left is the origin");
    // The engine's screen is read at each call: a resized window changes the pixels, not the world.
    t->screen().width = 540;
    // Both sides are halved, so the aspect stays 0.5625 and the top edge point moves from (540,
    // 1920) to (270, 960).
    t->screen().height = 960;
    expectNear(cam.worldToScreenPoint({0, half, d}), {270, 960, d}, 1e-2f, "after a resize");
}

TEST_F(CameraTest, ARayThroughAScreenPointStartsOnTheNearPlaneAndPassesItsWorldPoints) {
    Camera& cam = makeCamera({2, 5, -6}, {35, 20, 0});
    const Vec3 pixel(200, 1400, 0);
    const Ray ray = cam.screenPointToRay(pixel);
    EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
    EXPECT_NEAR(cam.worldToScreenPoint(ray.origin).z, cam.nearClipPlane, 1e-4f);
    for (float depth : {1.0f, 7.5f, 40.0f}) {
        const Vec3 p = cam.screenToWorldPoint({pixel.x, pixel.y, depth});
        // The dot product is the distance along the ray to the point nearest p, which holds only
        // for a unit direction, as checked above. If p lay off the ray, the two points would
        // differ.
        const Vec3 onRay = ray.getPoint(glm::dot(p - ray.origin, ray.direction));
        expectNear(onRay, p, 1e-3f, "depth " + std::to_string(depth));
    }
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneOnAnActiveObjectTaggedMainCamera) {
    EXPECT_EQ(Camera::main(t.engine()), nullptr);
    // Created before the tagged ones, so picking simply the first camera would return the wrong
    // one.
    Camera& other = makeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
    Camera& first = makeCamera({0, 0, 0}, {0, 0, 0});
    Camera& second = makeCamera({0, 0, 0}, {0, 0, 0});
    // With two cameras eligible, the one created first is returned.
    EXPECT_EQ(Camera::main(t.engine()), &first);
    first.setEnabled(false);
    EXPECT_EQ(Camera::main(t.engine()), &second);
    // This camera stays enabled; its inactive object alone rules it out.
    second.gameObject().setActive(false);
    EXPECT_EQ(Camera::main(t.engine()), nullptr) << "an untagged camera is never the main one";
    // Enabling it again makes it the main camera once more, so the earlier null answer does not
    // stick.
    first.setEnabled(true);
    EXPECT_EQ(Camera::main(t.engine()), &first);
    (void)other;
}
