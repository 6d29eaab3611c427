/*
 * Checks how the camera manager hands the view over by priority, 20 for the live camera and 10 for
 * the listed others, and how it moves the current camera in timed steps. The fixture makes four
 * cameras, three of them in the manager's list and one outside it, and wakes the manager only when
 * its fields are filled. Frame counts stand for time at sixty frames a second, so 30 frames are
 * half a second. A separate test covers the component that trails another object.
 */
#include "game/meta/CameraManager.hpp"

#include "support/TestEngine.hpp"

#include "game/Game.hpp"
#include "platform/app/Platform.hpp"
#include "platform/camera/VirtualCamera.hpp"
#include "platform/core/Engine.hpp"

#include <gtest/gtest.h>

namespace {

class CameraManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlatformOptions options;
        options.services.dataDir = testing_support::freshTempDir("cameras");
        platform::installPlatform(t.engine(), options);
        registerGame(t.engine());
        build = camera("Build", {0, 4, -10});
        run = camera("Run", {-6, 5, 0});
        end = camera("End", {30, 3, 0});
        loose = camera("Loose", {0, 0, 0});
        platform::GameObject& o = t->createObject("Cameras");
        // Fields are set before the manager wakes, as a scene would set them.
        o.setActive(false);
        manager = &o.addComponent<CameraManager>();
        manager->cameras = {build, run, end};
        manager->buildingCamera = build;
        manager->runnerCamera = run;
        manager->endLevelCamera = end;
        manager->startCamera = build;
        o.setActive(true);
        t.frames(1);
    }
    platform::VirtualCamera* camera(const char* name, platform::Vec3 at) {
        platform::GameObject& o = t->createObject(name);
        o.transform().setPosition(at);
        return &o.addComponent<platform::VirtualCamera>();
    }
    // Movement is read from the build camera, which is the current one in the tests that move a
    // camera.
    float buildY() const { return build->transform().position().y; }

    testing_support::TestEngine t;
    platform::VirtualCamera *build = nullptr, *run = nullptr, *end = nullptr, *loose = nullptr;
    CameraManager* manager = nullptr;
};

TEST_F(CameraManagerTest, TheStartCameraIsLiveAndTheOthersIdle) {
    EXPECT_EQ(manager->currentCamera.get(), build);
    EXPECT_EQ(build->priority, 20);
    EXPECT_EQ(run->priority, 10);
    EXPECT_EQ(end->priority, 10);
    EXPECT_EQ(CameraManager::instance.get(), manager);
}

TEST_F(CameraManagerTest, SwitchingToACameraOutsideTheListRaisesItAndLowersAllOfTheList) {
    manager->switchCamera(run);
    EXPECT_EQ(run->priority, 20);
    EXPECT_EQ(build->priority, 10);
    // This camera is not in the list, so its 20 must come from the switch itself, while all three
    // listed cameras drop to 10.
    manager->switchCamera(loose);
    EXPECT_EQ(loose->priority, 20);
    for (auto* c : {build, run, end})
        EXPECT_EQ(c->priority, 10);
    EXPECT_EQ(manager->currentCamera.get(), loose);
}

TEST_F(CameraManagerTest, OneStepRaisesTheBuildCameraTwoUnitsInOneSecondAtConstantSpeed) {
    manager->cameraGoUpOneUnit();
    t.frames(30);
    // Two units a second is about 0.033 a frame, so the tolerance allows the move to lag by one
    // frame.
    EXPECT_NEAR(buildY(), 5.0f, 0.04f); // half way at half time
    // That makes 70 frames for a move of 60: the surplus shows that the camera lands exactly on 6
    // and goes no further.
    t.frames(40);
    EXPECT_FLOAT_EQ(buildY(), 6.0f);
    manager->cameraGoDownOneUnit();
    t.frames(70);
    EXPECT_FLOAT_EQ(buildY(), 4.0f);
    EXPECT_FLOAT_EQ(build->transform().position().z, -10.0f);
}

TEST_F(CameraManagerTest, AStepStartedHalfWayThroughAnotherAimsFromWhereTheCameraIs) {
    manager->cameraGoUpOneUnit();
    t.frames(30);
    manager->cameraGoUpOneUnit();
    t.frames(80);
    // The first step has reached about 5 when the second begins, so the new goal is 5 + 2 = 7.
    // Adding to the old goal of 6 would give 8.
    EXPECT_NEAR(buildY(), 4.0f + 3.0f, 0.05f);
}

TEST_F(CameraManagerTest, AMoveOfNoDurationArrivesAtOnce) {
    manager->MoveCameraToPosition({1, 2, 3}, 0);
    // No frame runs in between, so the position must be set within the call itself.
    EXPECT_EQ(build->transform().position(), platform::Vec3(1, 2, 3));
}

TEST(FollowObject, HalvesTheGapEveryPhysicsStep) {
    testing_support::TestEngine t;
    platform::PlatformOptions options;
    options.services.dataDir = testing_support::freshTempDir("follow");
    platform::installPlatform(t.engine(), options);
    registerGame(t.engine());
    platform::GameObject& target = t->createObject("Target");
    target.transform().setPosition({8, 0, 0});
    platform::GameObject& follower = t->createObject("Follower");
    auto& follow = follower.addComponent<FollowObject>();
    follow.toFollow = &target;
    // The goal is (8, 2, 0). From the origin the first step reaches (4, 1, 0); the second closes
    // half of the remaining 4 in x and reaches 6.
    follow.offset = {0, 2, 0};
    // With a different step length a frame could run no step or several, and the positions below
    // would not match.
    t->time().fixedDeltaTime = 1.0f / 60.0f; // one physics step a frame
    t.frames(1);
    EXPECT_NEAR(follower.transform().position().x, 4.0f, 1e-4f);
    EXPECT_NEAR(follower.transform().position().y, 1.0f, 1e-4f);
    t.frames(1);
    EXPECT_NEAR(follower.transform().position().x, 6.0f, 1e-4f);
}

} // namespace
