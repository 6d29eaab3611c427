// The runner's locomotion on a real character controller: the smoothing of sideways and forward
// velocity, gravity, the runner's own axes, the track limits and the turning visual.

#include "RunnerFixture.hpp"

#include "kit/locomotion/MoveSpeedDefinition.hpp"
#include "kit/locomotion/PlainMovementConstrainer.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kit_locomotion_tests {
namespace {

/// The critically damped spring written out from its formula, on one axis, apart from the engine's.
float referenceSpring(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps the division below finite when smoothing is 0. With 0.0001 and a 1/60 s
    // frame, a step from 0 to 3 lands at about 2.9999 in one update, which is practically at once.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    // The velocity is carried from frame to frame through the reference. It must be updated after
    // temp, which needs the old value.
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // Rising from 2.9 towards 3 and landing at 3.1 makes both sides true, so the result snaps to 3
    // and the velocity is dropped. Falling from 1 to 0.5 with target 0 gives false and true, so
    // the step stands.
    if ((target - current > 0.0f) == (result > target)) { // never past the target
        result = target;
        velocity = 0;
    }
    return result;
}

struct SmoothingCase {
    float horizontalTime;
    float forwardTime;
};

TEST(RunnerMover, VelocitiesFollowTheCriticallyDampedSpringAndMoveTheControllerByThem) {
    // The pairs are the mover's defaults, no smoothing at all, and a slow spring that is still far
    // from settled when the input is let go.
    for (const SmoothingCase c :
         {SmoothingCase{0.13f, 0.17f}, SmoothingCase{0.0f, 0.0f}, SmoothingCase{0.5f, 1.0f}}) {
        SCOPED_TRACE("smoothing " + std::to_string(c.horizontalTime) + " / " + std::to_string(c.forwardTime));
        RunnerFixture f;
        f.buildRunner({0, kStandingHeight, 0}, [&] {
            f.mover->_horizontalSmoothingTime = c.horizontalTime;
            f.mover->_forwardSmoothingTime = c.forwardTime;
        });
        MoveDriver& drive = f.runner->addComponent<MoveDriver>();
        drive.mover = f.mover;
        f.t.frames(10); // settle onto the floor
        const Vec3 start = f.position();
        f.mover->TryStartMovement();

        // The reference starts from rest like the mover: h and fwd are the smoothed speeds, hv and
        // fv their rates of change, x and z the position added up from them.
        float h = 0, hv = 0, fwd = 0, fv = 0, x = start.x, z = start.z;
        for (int frame = 0; frame < 80; ++frame) {
            // Full right, then let go: both the rise and the decay follow the spring.
            drive.input = {frame < 40 ? 1.0f : 0.0f, 0};
            // The input has to be set before the frame runs, and the frame time is read after it,
            // so the reference steps by the same dt as the mover.
            f.t.frames(1);
            const float dt = f.dt();
            h = referenceSpring(h, drive.input.x * 3.0f, hv, c.horizontalTime, dt);
            fwd = referenceSpring(fwd, 3.0f, fv, c.forwardTime, dt);
            // The position advances by the speed just smoothed, not by that of the frame before;
            // swapping the two steps would leave the reference one frame behind.
            x += h * dt;
            z += fwd * dt;
            ASSERT_NEAR(f.mover->_horizontalMovement.x, h, 1e-5f) << "frame " << frame;
            ASSERT_NEAR(f.mover->_horizontalVelocity.x, hv, 1e-3f) << "frame " << frame;
            ASSERT_NEAR(f.mover->_forwardMovement.z, fwd, 1e-5f) << "frame " << frame;
            ASSERT_NEAR(f.position().x, x, 1e-4f) << "frame " << frame;
            ASSERT_NEAR(f.position().z, z, 1e-4f) << "frame " << frame;
        }
        EXPECT_LE(f.mover->_horizontalMovement.x, 3.0f);
        EXPECT_GE(f.mover->_horizontalMovement.x, 0.0f);
    }
}

TEST(RunnerMover, GravityRestartsEveryUpdateOnTheGroundAndAccumulatesInTheAir) {
    RunnerFixture f;
    f.buildRunner({0, 6, 0});
    MoveDriver& drive = f.runner->addComponent<MoveDriver>();
    drive.mover = f.mover;
    f.t.frames(3);
    EXPECT_FALSE(f.controller->isGrounded());
    // Three airborne updates each add -8 x dt, which makes -0.4 at 60 frames per second.
    EXPECT_NEAR(f.mover->_gravitationalVelocity, 3 * -8.0f * f.dt(), 1e-5f);
    EXPECT_LT(f.position().y, 6.0f);

    f.t.seconds(3);
    ASSERT_TRUE(f.controller->isGrounded());
    // On the ground the value is one update's worth and not zero, so the runner keeps being
    // pressed down onto the floor.
    EXPECT_FLOAT_EQ(f.mover->_gravitationalVelocity, -8.0f * f.dt());
    EXPECT_NEAR(f.position().y, kStandingHeight, 0.02f);
}

TEST(RunnerMover, VerticalDeflectionNeverMovesTheRunner) {
    RunnerFixture f;
    f.buildRunner();
    MoveDriver& drive = f.runner->addComponent<MoveDriver>();
    drive.mover = f.mover;
    f.t.frames(5);
    const Vec3 start = f.position();
    drive.input = {0, 1};
    f.t.frames(60);
    drive.input = {0, -1};
    f.t.frames(60);
    EXPECT_EQ(f.mover->_horizontalMovement, Vec3(0));
    EXPECT_FLOAT_EQ(f.position().x, start.x);
    EXPECT_FLOAT_EQ(f.position().z, start.z);
}

TEST(RunnerMover, MovesAlongItsOwnAxes) {
    RunnerFixture f;
    f.buildRunner();
    f.runner->transform().setEulerAngles({0, 90, 0}); // faces +x; its right is -z
    MoveDriver& drive = f.runner->addComponent<MoveDriver>();
    drive.mover = f.mover;
    f.t.frames(5);
    const Vec3 start = f.position();
    f.mover->TryStartMovement();
    drive.input = {1, 0};
    f.t.seconds(1);
    const Vec3 d = f.position() - start;
    // Forward is now +x and right is -z, so running forward with full right input must gain x and
    // lose z. Each axis covers somewhat under 3 units in the second because of the smoothing, and
    // 1.5 leaves room for that.
    EXPECT_GT(d.x, 1.5f);
    EXPECT_LT(d.z, -1.5f);
}

struct LimitCase {
    float positionX;
    float motionX;
    float expectedX;
};

TEST(PlainMovementConstrainer, HoldsAtTheLimitTestedBeforeTheMotion) {
    Vantor::Locomotion::PlainMovementConstrainer limit;
    limit._xLimit = 3;
    // The position before the motion decides: from 2.9 a step of 0.2 passes whole although it ends
    // at 3.1, and exactly 3.0 still counts as inside. Beyond the limit only motion further
    // outwards is cancelled.
    const LimitCase cases[] = {
        {3.1f, 0.05f, 0},   {3.1f, -0.05f, -0.05f}, {2.9f, 0.2f, 0.2f},    {3.0f, 0.05f, 0.05f},
        {-3.1f, -0.05f, 0}, {-3.1f, 0.05f, 0.05f},  {-2.9f, -0.2f, -0.2f}, {0, 0.3f, 0.3f},
    };
    for (const LimitCase& c : cases) {
        // The z position of 7 lies past the limit of 3, yet y and z motion must come through
        // untouched, because only x is limited.
        const Vec3 out = limit.GetConstrainedMotion({c.motionX, -0.01f, 0.04f}, {c.positionX, 1, 7});
        EXPECT_FLOAT_EQ(out.x, c.expectedX) << "at " << c.positionX << " moving " << c.motionX;
        EXPECT_FLOAT_EQ(out.y, -0.01f);
        EXPECT_FLOAT_EQ(out.z, 0.04f);
    }
}

TEST(PlainMovementConstrainer, ARunnerDrivenRightStopsWithinOneUpdatePastTheLimitAndCanComeBack) {
    RunnerFixture f;
    auto limit = std::make_unique<Vantor::Locomotion::PlainMovementConstrainer>();
    limit->_xLimit = 3;
    auto& asset = static_cast<Vantor::Locomotion::PlainMovementConstrainer&>(
        f.t->assets().add("kit/locomotion/limit.json", std::move(limit)));
    f.buildRunner({2.9f, kStandingHeight, 0}, [&] {
        f.mover->_shouldConstrainMovement = true;
        f.mover->_movementConstrainer = &asset;
        f.mover->_horizontalSmoothingTime = 0; // full speed at once: 3 units/s
    });
    MoveDriver& drive = f.runner->addComponent<MoveDriver>();
    drive.mover = f.mover;
    drive.input = {1, 0};
    f.t.seconds(2);
    EXPECT_GT(f.position().x, 3.0f);
    // The limit is tested before each step, so the runner may overshoot by one step at most: 3
    // units/s x 1/60 s = 0.05. The last term absorbs rounding.
    EXPECT_LE(f.position().x, 3.0f + 3.0f * f.dt() + 1e-4f);
    drive.input = {-1, 0};
    f.t.seconds(1);
    // One second back at 3 units/s from about 3.05 ends near 0, well below 1, so being past the
    // limit does not trap the runner.
    EXPECT_LT(f.position().x, 1.0f);
}

TEST(RunnerMover, SamplesTheGroundNormalAndTurnsItsVisualTowardsTheHeading) {
    RunnerFixture f;
    f.floor->transform().setEulerAngles({0, 0, 10}); // a slope rising to the left
    GameObject* visual = nullptr;
    f.buildRunner({0, kStandingHeight + 0.3f, 0}, [&] {
        visual = &f.t->createObject("Visual", &f.runner->transform());
        f.mover->_shouldOrientUpDirectionToGround = true;
        f.mover->_turnToMovingDirection = true;
        f.mover->_gameObjectToTurn = visual;
    });
    f.mover->Initialize();
    MoveDriver& drive = f.runner->addComponent<MoveDriver>();
    drive.mover = f.mover;
    drive.input = {1, 0};
    f.t.frames(1);
    // The expected normal is world up turned by the floor's own rotation. A dot product above
    // 0.9999 allows less than one degree of error.
    const Vec3 slopeUp = math::fromEuler({0, 0, 10}) * Vec3(0, 1, 0);
    EXPECT_GT(glm::dot(f.mover->_groundNormal, slopeUp), 0.9999f);
    // This must be read after exactly one update, because it is compared later with the angle
    // reached after two more seconds, which serves as the size of the full turn.
    const float firstTurn = math::angle(visual->transform().rotation(), math::identity());

    f.t.seconds(2);
    // Each update closes rotationSpeed x dt of what is left, so the first one did 9/60 of the turn.
    EXPECT_NEAR(firstTurn, 9.0f * f.dt() * math::angle(visual->transform().rotation(), math::identity()),
                0.05f);
    // Heading = forward + 15 x full right: the visual ends up facing almost straight right.
    const Vec3 facing = visual->transform().forward();
    const Vec3 heading = glm::normalize(Vec3(15, 0, 1));
    // The facing is flattened to the horizontal plane and normalised again, so a tilt of the
    // visual does not count against its heading.
    EXPECT_GT(glm::dot(Vec3(facing.x, 0, facing.z) / glm::length(Vec3(facing.x, 0, facing.z)), heading),
              0.999f);
}

TEST(RunnerMover, StartsAndStopsForwardRunningOnlyWhenAllowed) {
    RunnerFixture f;
    f.buildRunner();
    f.mover->TryStartMovement();
    EXPECT_EQ(f.mover->_canGoForward, 1);
    // Forward control is off by default. Starting works regardless, while stopping is refused: it
    // returns false and leaves the running flag at 1.
    EXPECT_FALSE(f.mover->TryStopMovement());
    EXPECT_EQ(f.mover->_canGoForward, 1);
    f.mover->_canControlForwardMovement = true;
    EXPECT_TRUE(f.mover->TryStopMovement());
    EXPECT_EQ(f.mover->_canGoForward, 0);
}

TEST(RunnerMover, DisabledItDoesNotMove) {
    RunnerFixture f;
    f.buildRunner();
    MoveDriver& drive = f.runner->addComponent<MoveDriver>();
    drive.mover = f.mover;
    drive.input = {1, 0};
    f.t.frames(3);
    // The driver stays enabled and goes on calling Move each frame, so the mover itself has to
    // ignore the calls while disabled.
    f.mover->setEnabled(false);
    const Vec3 at = f.position();
    // The smoothed speed is already above zero after three frames; it must stay frozen, neither
    // rising further nor decaying.
    const Vec3 smoothed = f.mover->_horizontalMovement;
    f.t.frames(10);
    EXPECT_EQ(f.position(), at);
    EXPECT_EQ(f.mover->_horizontalMovement, smoothed);
}

TEST(MoveSpeedDefinition, SetsTheForwardSpeedOfTheNearestMoverAboveWheneverEnabled) {
    RunnerFixture f;
    f.buildRunner();
    // The component sits two levels below the runner, with an object in between that has no mover,
    // so the search upwards has to go past the direct parent.
    GameObject& piece = f.t->createObject("Speed Zone", &f.runner->transform());
    GameObject& inner = f.t->createObject("Inner", &piece.transform());
    // Deactivated before the component is added, so that 7.5 is set before it is first enabled and
    // the default of 5 is not applied instead.
    inner.setActive(false);
    auto& speed = inner.addComponent<Vantor::Locomotion::MoveSpeedDefinition>();
    speed.MoveSpeed = 7.5f;
    EXPECT_FLOAT_EQ(f.mover->ForwardMoveSpeed(), 3.0f);
    inner.setActive(true);
    EXPECT_FLOAT_EQ(f.mover->ForwardMoveSpeed(), 7.5f);
    // Setting another speed and switching the object off and on shows that the value is applied
    // again on every enable, not just the first.
    f.mover->ForwardMoveSpeed(2);
    inner.setActive(false);
    inner.setActive(true);
    EXPECT_FLOAT_EQ(f.mover->_forwardMoveSpeed, 7.5f);
}

} // namespace
} // namespace kit_locomotion_tests
