/*
 * Tests how CameraBrain picks a live virtual camera by priority and moves the main camera to it,
 * by a cut or a blend. The usual pattern is to change a priority or a setting, run a number of
 * fixed steps, then compare the main camera's position or field of view with a value worked out by
 * hand. The later tests cover cameras that follow a target and cameras and blends loaded from a
 * scene. Changes are read back after at least one frame, as the brain does its work while frames
 * run.
 */
#include "support/TestEngine.hpp"

#include "platform/camera/CameraBlendSettings.hpp"
#include "platform/camera/CameraBrain.hpp"
#include "platform/camera/CameraModule.hpp"
#include "platform/camera/VirtualCamera.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/render/Camera.hpp"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestEngine;

namespace {

class CameraBrainTest : public ::testing::Test {
protected:
    CameraBrainTest() {
        installCameras(t.engine());
        brain = t->subsystem<CameraBrain>();
        // An eighth of a second is exact in binary floating point, so steps add up without
        // rounding: 4 frames are 0.5 s and 8 are 1 s. The frame counts and expected positions
        // below depend on this length.
        t.runner().setStepLength(0.125f);
        main = &t->createObject("Main Camera");
        // No Camera component is added here: most tests need only the transform, and the field of
        // view test adds its own lens.
        main->setTag("MainCamera");
    }

    // The order of calls matters when priorities are equal, because the camera that arrived last
    // wins.
    VirtualCamera& camera(const char* name, Vec3 position, int priority, float fov = 60) {
        GameObject& o = t->createObject(name);
        o.transform().setPosition(position);
        VirtualCamera& c = o.addComponent<VirtualCamera>();
        c.priority = priority;
        c.fieldOfView = fov;
        return c;
    }
    Vec3 mainPosition() const { return main->transform().position(); }

    TestEngine t;
    CameraBrain* brain = nullptr;
    GameObject* main = nullptr;
};

void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST_F(CameraBrainTest, TheHighestPriorityDrivesTheMainCamera) {
    VirtualCamera& low = camera("Low", {0, 5, -10}, 10);
    VirtualCamera& high = camera("High", {8, 2, 0}, 20);
    high.transform().setEulerAngles({10, 90, 0});
    t.frames(1);
    EXPECT_EQ(brain->liveCamera(), &high);
    EXPECT_TRUE(high.isLive());
    EXPECT_FALSE(low.isLive());
    EXPECT_FALSE(brain->isBlending()) << "the first live camera cuts in";
    expectNear(mainPosition(), {8, 2, 0});
    EXPECT_LT(math::angle(main->transform().rotation(), high.transform().rotation()), 0.01f);

    // Ties go to the camera switched on or raised last.
    VirtualCamera& late = camera("Late", {1, 1, 1}, 20);
    t.frames(1);
    EXPECT_EQ(brain->liveCamera(), &late);
    high.priority = 15;
    // A frame has to pass at 15 so that going back to 20 counts as a raise. Both cameras then
    // stand at 20, and only the more recent raise puts High ahead of Late.
    t.frames(1);
    high.priority = 20;
    t.frames(1);
    EXPECT_EQ(brain->liveCamera(), &high) << "raised back to 20 after Late arrived";
    late.setEnabled(false);
    high.setEnabled(false);
    t.frames(1);
    EXPECT_EQ(brain->liveCamera(), &low) << "a switched-off camera is never live";
}

TEST_F(CameraBrainTest, ANewLiveCameraIsReachedThroughAnEasedBlend) {
    brain->setDefaultBlend({CameraBlendStyle::EaseInOut, 2});
    VirtualCamera& a = camera("A", {0, 0, 0}, 10, 40);
    VirtualCamera& b = camera("B", {10, 0, 0}, 5, 80);
    t.frames(1);
    b.priority = 30;
    // The share follows 3x² - 2x³: at 0.5 of 2 s, x is 0.25 and the share is 0.1875 - 0.03125 =
    // 0.15625, which puts the camera at 1.5625 of the 10 units. The first frame after the priority
    // change already counts as blend time.
    t.frames(4); // 0.5 s of 2: eased share 0.15625
    EXPECT_EQ(brain->liveCamera(), &b);
    EXPECT_TRUE(brain->isBlending());
    expectNear(mainPosition(), {1.5625f, 0, 0});
    t.frames(4); // half-way in time is half-way in space
    expectNear(mainPosition(), {5, 0, 0});
    EXPECT_NEAR(brain->currentFieldOfView(), 60.0f, 1e-4f);
    a.transform().setPosition({0, 4, 0}); // the camera left behind keeps moving during the blend
    t.frames(4);
    // At 1.5 of 2 s the eased share of B is 0.84375, so A still weighs 0.15625 and its new height
    // of 4 gives 0.625. A blend from a stored start position would give 0 here.
    EXPECT_NEAR(mainPosition().y, 4 * (1 - 0.84375f), 1e-4f);
    t.frames(4);
    EXPECT_FALSE(brain->isBlending());
    expectNear(mainPosition(), {10, 0, 0});
    EXPECT_FLOAT_EQ(brain->currentFieldOfView(), 80.0f);
}

TEST_F(CameraBrainTest, TheMainCameraTakesTheLiveCamerasFieldOfViewThroughTheBlend) {
    Camera& lens = main->addComponent<Camera>();
    lens.fieldOfView = 60;
    brain->setDefaultBlend({CameraBlendStyle::Linear, 1});
    camera("Wide", {0, 0, 0}, 10, 70);
    VirtualCamera& close = camera("Close", {0, 0, 5}, 5, 30);
    t.frames(1);
    EXPECT_FLOAT_EQ(lens.fieldOfView, 70.0f) << "the first live camera cuts in, lens and all";
    close.priority = 20;
    t.frames(4); // half of the 1 s blend
    // Linear at half the time: half-way from 70 to 30 is 50.
    EXPECT_NEAR(lens.fieldOfView, 50.0f, 1e-4f);
    t.frames(4);
    EXPECT_FLOAT_EQ(lens.fieldOfView, 30.0f);
}

TEST_F(CameraBrainTest, BlendStyleComesFromThePairTheSettingsOrTheBrain) {
    VirtualCamera& build = camera("Build", {0, 0, 0}, 20);
    VirtualCamera& run = camera("Run", {8, 0, 0}, 10);
    VirtualCamera& end = camera("End", {0, 8, 0}, 10);
    brain->setDefaultBlend({CameraBlendStyle::Cut, 0});
    t.frames(1);
    run.priority = 30;
    t.frames(1);
    expectNear(mainPosition(), {8, 0, 0}); // the brain's cut
    EXPECT_FALSE(brain->isBlending());

    // From here on the settings component on the main camera decides, ahead of the cut set on the
    // brain. Its custom pair is matched by the names of the camera left and the camera reached.
    CameraBlendSettings& settings = main->addComponent<CameraBlendSettings>();
    settings.defaultBlend = {CameraBlendStyle::Linear, 1};
    settings.customBlends.push_back({"Run", "End", {CameraBlendStyle::Linear, 0.5f}});
    end.priority = 40;
    t.frames(2); // 0.25 s of the pair's 0.5 s
    // Half of the pair's time puts the view midway between (8, 0, 0) and (0, 8, 0). The 1 s
    // default would have reached only a quarter of the way, at (6, 2, 0).
    expectNear(mainPosition(), {4, 4, 0});
    // Finishes the blend to End, so that the next one starts from End itself and not from a point
    // on the way.
    t.frames(2);
    build.priority = 50; // End to Build: the settings' default, 1 s linear
    t.frames(2);
    // A quarter of the 1 s default has passed, so the view has gone from height 8 to 6 on its way
    // to Build at the origin.
    expectNear(mainPosition(), {0, 6, 0});
}

TEST_F(CameraBrainTest, ASwitchDuringABlendStartsFromWhereTheViewIs) {
    brain->setDefaultBlend({CameraBlendStyle::Linear, 1});
    camera("A", {0, 0, 0}, 10);
    VirtualCamera& b = camera("B", {8, 0, 0}, 5);
    VirtualCamera& c = camera("C", {0, 8, 0}, 5);
    t.frames(1);
    b.priority = 20;
    t.frames(4); // half-way to B
    expectNear(mainPosition(), {4, 0, 0});
    c.priority = 30;
    t.frames(1);
    // Starting from B instead would give (7, 1, 0), and starting from A would give (0, 1, 0), so
    // this value tells the three possible starts apart.
    expectNear(mainPosition(), {3.5f, 1, 0}); // an eighth of the way from (4, 0, 0) to C: no jump
}

TEST_F(CameraBrainTest, FollowKeepsTheOffsetWithDampingAndLooksAtItsTarget) {
    GameObject& runner = t->createObject("Runner");
    VirtualCamera& cam = camera("Run", {0, 0, 0}, 10);
    cam.follow = &runner;
    cam.followOffset = {0, 3, -6};
    // Zero damping closes the whole gap in one frame, which makes the offset itself checkable
    // without waiting.
    cam.damping = {0, 0, 0};
    cam.lookAt = &runner;
    t.frames(1);
    expectNear(cam.transform().position(), {0, 3, -6});
    expectNear(mainPosition(), {0, 3, -6});
    // The camera stands at (0, 3, -6) and the target at the origin, so the view direction is the
    // target minus the camera, (0, -3, 6), brought to length 1.
    expectNear(main->transform().forward(), glm::normalize(Vec3{0, -3, 6}));

    cam.damping = {1, 1, 1}; // 99 % of a gap closed in a second
    runner.transform().setPosition({10, 0, 0});
    t.frames(8);
    // The target jumped 10 units in x. After 8 steps, or 1 s, 1 % of that gap remains, which
    // leaves the camera at 9.9. Its height had no gap to close and stays at 3.
    EXPECT_NEAR(cam.transform().position().x, 9.9f, 1e-3f);
    EXPECT_NEAR(cam.transform().position().y, 3.0f, 1e-4f);

    cam.followSpace = FollowSpace::Target; // the offset turns with the target
    cam.damping = {0, 0, 0};
    runner.transform().setEulerAngles({0, 90, 0}); // faces +x, so "behind" is -x
    t.frames(1);
    // The quarter turn takes the offset (0, 3, -6) to (-6, 3, 0). Added to the target at (10, 0,
    // 0) this gives (4, 3, 0).
    expectNear(cam.transform().position(), {4, 3, 0});

    cam.follow = nullptr; // stops following and stays where it was
    runner.transform().setPosition({50, 0, 0});
    t.frames(2);
    expectNear(cam.transform().position(), {4, 3, 0});
}

TEST(CameraScene, VirtualCamerasAndBlendSettingsLoadFromScenes) {
    TestEngine t(testing_support::fixturesDir());
    installCameras(t.engine());
    CameraBrain* brain = t->subsystem<CameraBrain>();
    std::vector<LoadError> errors;
    ASSERT_TRUE(SceneLoader::loadScene(t.engine(), "camera/cameras_scene.json", errors));
    // Problems listed by the loader fail the test even though the load itself returned true.
    for (const LoadError& e : errors)
        ADD_FAILURE() << e.text();
    t.frames(1);
    ASSERT_TRUE(brain->liveCamera());
    EXPECT_EQ(brain->liveCamera()->gameObject().name(), "Build Camera");
    GameObject* main = t->find("Main Camera");
    ASSERT_TRUE(main);
    expectNear(main->transform().position(), {0, 6, -9});
    EXPECT_FLOAT_EQ(brain->currentFieldOfView(), 50.0f);

    VirtualCamera* build = brain->liveCamera();
    build->priority = 0;
    t.frames(1);
    EXPECT_EQ(brain->liveCamera()->gameObject().name(), "Run Camera");
    EXPECT_TRUE(brain->isBlending()) << "the scene's default blend eases";
    expectNear(t->find("Run Camera")->transform().position(), {12, 5, 0});

    // The switch back comes one frame into the blend towards Run Camera, so the pair's cut also
    // has to end a blend that is still under way.
    build->priority = 30;
    t.frames(1);
    EXPECT_FALSE(brain->isBlending()) << "leaving the run camera cuts, as the scene's pair blend says";
    expectNear(main->transform().position(), {0, 6, -9});

    // The brain is told directly that the scene is going, while the cameras stay in place. The
    // next change of live camera would otherwise use the scene's easing default, so the missing
    // blend shows that the previous live camera was forgotten.
    brain->sceneUnloading(t.engine());
    build->priority = 0;
    t.frames(1);
    EXPECT_FALSE(brain->isBlending()) << "after a scene load the first live camera cuts in";
}
