// The courier's own movement and its sewer fall, and the street's obstacles: the two-block hit and
// its recovery, the pigeon's turns at the borders, the dog passed by the courier and the cart's
// patrol.

#include "RunScene.hpp"

#include "game/run/ObstacleBehaviour.hpp"
#include "game/run/Pigeon.hpp"
#include "game/run/PlayerLocomotion.hpp"
#include "game/run/SausageCar.hpp"
#include "game/run/playerMovment.hpp"
#include "game/run/pug.hpp"
#include "game/run/sewer.hpp"
#include "platform/physics/CapsuleCollider.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace run_test;

namespace {

// The courier is switched off while the component is added, so swerveReference is already set when
// it becomes active again. The component comes back enabled; a test that steps it by hand has to
// disable it first.
playerMovment& mover(RunScene& s, GameObject& target) {
    s.courier->setActive(false);
    auto& m = s.courier->addComponent<playerMovment>();
    m.swerveReference = &target;
    s.courier->setActive(true);
    return m;
}

} // namespace

TEST(CourierMovement, ALongStepAdvancesOneUnitOntoTheTargetsSideAndAStillTargetIsApproachedWithoutOvershoot) {
    RunScene s;
    GameObject& target = s.engine().createObject("Swerve Reference");
    // The target's x of -8 lies behind the courier and must have no effect: x grows by the step
    // alone, while z is drawn towards the target's 2.
    target.transform().setPosition(Vec3(-8, 0, 2));
    playerMovment& m = mover(s, target);
    m.setEnabled(false);
    s.courier->transform().setPosition(Vec3(0, 0, 0));
    m.move(0.5f); // speed 5 x 0.5 s >= 1
    // The product is 2.5, yet x gains 1 and z lands exactly on 2, so the step factor is held at 1.
    // Without that limit z would shoot past the target.
    EXPECT_FLOAT_EQ(s.courier->transform().position().x, 1);
    EXPECT_FLOAT_EQ(s.courier->transform().position().z, 2);

    s.courier->transform().setPosition(Vec3(0, 0, -1));
    float lastZ = -1;
    for (int i = 0; i < 50; ++i) {
        m.move(1.0f / 60);
        const float z = s.courier->transform().position().z;
        EXPECT_GT(z, lastZ);
        EXPECT_LE(z, 2.0f);
        lastZ = z;
    }
    // The step factor is 5/60 = 1/12. Closing that share of the gap of 3 on each step leaves 3 x
    // (11/12)^50, about 0.039, which is inside the tolerance.
    EXPECT_NEAR(lastZ, 2, 0.05f);
    EXPECT_NEAR(s.courier->transform().position().x, 50 * 5.0f / 60, 1e-3f);
}

TEST(CourierFall, TheDropComesOneAndAHalfSecondsAfterTheSewerAndASecondSewerChangesNothing) {
    RunScene s;
    GameObject& target = s.engine().createObject("Swerve Reference");
    s.courier->setActive(false);
    auto& body = s.courier->addComponent<platform::Rigidbody>();
    // The body starts kinematic and the capsule solid, so the drop can be seen as both flags
    // flipping.
    body.isKinematic = true;
    auto& capsule = s.courier->addComponent<platform::CapsuleCollider>();
    auto& m = s.courier->addComponent<playerMovment>();
    m.swerveReference = &target;
    auto& fall = s.courier->addComponent<PlayerLocomotion>();
    fall.movment = &m;
    fall.rb = &body;
    fall.col = &capsule;
    s.courier->setActive(true);
    GameObject& hole = s.engine().createObject("Sewer");
    hole.transform().setPosition(Vec3(3, 0, 1));
    auto& manhole = hole.addComponent<sewer>();

    manhole.onTriggerEnter(*s.strangerCollider);
    EXPECT_FALSE(fall.falling()) << "only the courier falls in";
    manhole.onTriggerEnter(capsule);
    // Steering stops on entry, well before the drop, so it can't work against the pull towards the
    // hole.
    EXPECT_FALSE(m.enabled());
    s.t.seconds(0.6f);
    // This second entry comes 0.6 s into the fall. If it restarted the wait, the drop would move
    // to 2.1 s and the last two checks would fail.
    manhole.onTriggerEnter(capsule);
    EXPECT_LT(glm::distance(s.courier->transform().position(), Vec3(3, 0, 1)), 0.05f)
        << "pulled over the hole";
    s.t.seconds(0.85f);
    // 0.6 + 0.85 = 1.45 s after the first entry, just short of the drop.
    EXPECT_TRUE(body.isKinematicBody());
    EXPECT_FALSE(capsule.isTrigger);
    s.t.seconds(0.1f);
    // At 1.55 s the body is dynamic and its capsule a trigger, so gravity can take it through the
    // ground instead of resting on it.
    EXPECT_FALSE(body.isKinematicBody());
    EXPECT_TRUE(capsule.isTrigger);
}

TEST(Obstacle, ACourierLosesTwoBlocksOncePerRecoveryPeriodAndEachObstacleRecoversOnItsOwn) {
    RunScene s;
    // Two rows of three: i % 3 places a block at x -0.6, 0 or 0.6, and i / 3 gives row 0 or 1.
    for (int i = 0; i < 6; ++i)
        s.block(blockData::OBLOCK, -0.6f + 0.6f * static_cast<float>(i % 3), i / 3);
    GameObject& a = s.engine().createObject("Cones");
    auto& first = a.addComponent<ObstacleBehaviour>();
    GameObject& b = s.engine().createObject("Car");
    auto& second = b.addComponent<ObstacleBehaviour>();

    first.onTriggerEnter(*s.strangerCollider);
    EXPECT_EQ(s.build->holdingBlocks.size(), 6u) << "only the courier is hit";
    first.onTriggerEnter(*s.courierCollider);
    EXPECT_EQ(s.build->holdingBlocks.size(), 4u);
    first.onTriggerEnter(*s.courierCollider); // still inside, or back in at once
    EXPECT_EQ(s.build->holdingBlocks.size(), 4u);
    second.onTriggerEnter(*s.courierCollider);
    EXPECT_EQ(s.build->holdingBlocks.size(), 2u) << "the recovery is per obstacle";

    s.t.seconds(0.98f);
    // This refused hit must not restart the recovery, or canHit would still be false 0.06 s later,
    // at 1.04 s.
    first.onTriggerEnter(*s.courierCollider);
    EXPECT_EQ(s.build->holdingBlocks.size(), 2u) << "not yet recovered";
    s.t.seconds(0.06f);
    EXPECT_TRUE(first.canHit);
    first.onTriggerEnter(*s.courierCollider);
    EXPECT_EQ(s.build->holdingBlocks.size(), 0u);
    // The second obstacle was hit at the same moment as the first, so it has recovered too and now
    // strikes an empty stack.
    second.onTriggerEnter(*s.courierCollider);
    EXPECT_EQ(s.build->holdingBlocks.size(), 0u) << "fewer than two blocks: what there is";
}

TEST(Pigeon, BeyondABorderEveryTurnHeadsBackOverTheStreet) {
    int roll = 0;
    // A repeatable replacement for a random source, with hi excluded: for lo 10 and hi 13
    // successive rolls give 10, 11, 12, 10. It needs hi > lo, since the modulus would otherwise be
    // zero or negative.
    const auto sweep = [&](int lo, int hi) { return lo + (roll++ % (hi - lo)); };
    for (int i = 0; i < 400; ++i) {
        const float beyondLeft = Pigeon::turnHeading(4, 3, -3, sweep);
        const float beyondRight = Pigeon::turnHeading(-4, 3, -3, sweep);
        const float inside = Pigeon::turnHeading(0, 3, -3, sweep);
        for (float h : {beyondLeft, beyondRight, inside}) {
            EXPECT_GE(h, -180);
            EXPECT_LT(h, 180);
        }
        const Vec3 left = platform::math::fromEuler(Vec3(0, beyondLeft, 0)) * platform::math::kForward;
        const Vec3 right = platform::math::fromEuler(Vec3(0, beyondRight, 0)) * platform::math::kForward;
        // From 4, beyond the border at 3, the way back is towards smaller z. The small tolerance
        // admits a heading parallel to the border, whose z may be a rounding residue instead of
        // exact zero.
        EXPECT_LE(left.z, 1e-5f) << beyondLeft;
        EXPECT_GE(right.z, -1e-5f) << beyondRight;
    }
}

TEST(Pug, ADogTheCourierHasPassedFacesDownTheStreetEveryStep) {
    RunScene s;
    s.level->player = s.courier;
    s.courier->transform().setPosition(Vec3(10, 0, 0));
    GameObject& d = s.engine().createObject("Pug");
    d.transform().setPosition(Vec3(5, 0, 2));
    auto& dog = d.addComponent<pug>();
    dog.seeZone = 0; // never notices: only the passing rule acts
    d.transform().setEulerAngles(Vec3(0, 45, 0));
    s.frames(1);
    EXPECT_NEAR(d.transform().eulerAngles().y, 270, 1e-3f);
    // Turned away a second time, because a rule applied just once, at the moment of passing, would
    // leave the dog at 10.
    d.transform().setEulerAngles(Vec3(0, 10, 0));
    s.frames(1);
    EXPECT_NEAR(d.transform().eulerAngles().y, 270, 1e-3f);
}

TEST(SausageCar, ACartWhoseEndsCoincideTurnsOnTheSpotBetweenBothHeadings) {
    RunScene s;
    GameObject& end = s.engine().createObject("End");
    end.transform().setPosition(Vec3(4, 0, 1));
    GameObject& c = s.engine().createObject("Cart");
    c.transform().setPosition(Vec3(4, 0, 1));
    c.setActive(false);
    auto& cart = c.addComponent<SausageCar>();
    // One object serves as both ends and the cart already stands on it, so the distance to travel
    // is zero.
    cart.position1 = &end;
    cart.position2 = &end;
    cart.moveTime = 0.2f;
    cart.rotationTime = 0.2f;
    c.setActive(true);
    s.frames(1);
    EXPECT_TRUE(cart.reachedToTarget);
    // moveTime and rotationTime add up to 0.4 s, so waiting 0.45 s and then 0.4 s more reads the
    // target once after each of the two turns.
    s.t.seconds(0.45f);
    EXPECT_EQ(cart.currentTargetRotation, Vec3(0, 180, 0)) << "the first turn";
    EXPECT_NEAR(c.transform().eulerAngles().y, 180, 0.5f);
    s.t.seconds(0.4f);
    EXPECT_EQ(cart.currentTargetRotation, Vec3(0, 0, 0));
    // This also catches a division by the zero distance, as a NaN position fails the comparison.
    EXPECT_LT(glm::distance(c.transform().position(), Vec3(4, 0, 1)), 1e-4f);
}

namespace {

struct Swipes {
    RunScene s;
    GameObject* target = nullptr;
    playerMovment* m = nullptr;
    int pushes = 0;

    Swipes() {
        target = &s.engine().createObject("Swerve Reference");
        m = &mover(s, *target);
        m->setEnabled(false); // only the swipe tests run
    }
    /// Runs `frames` frames, calling the touch or the mouse test after each, and counts the jumps.
    void play(int frames, bool mouse) {
        for (int i = 0; i < frames; ++i) {
            // The frame runs first, so the swipe test reads the input of that frame.
            s.frames(1);
            const bool before = m->isJumping;
            mouse ? m->swipe_pc() : m->swipe();
            // Counts the change from not jumping to jumping, so a jump lasting several frames is
            // one push.
            if (m->isJumping && !before) ++pushes;
        }
    }
};

} // namespace

TEST(CourierSwipe, APressSpentInsideTheThresholdNeverSwipesByTouchButStillCanWithTheMouse) {
    const struct {
        const char* name;
        bool mouse;
        int firstStep; // pixels of the first movement
        int pushes;
    } cases[] = {
        {"touch: a first movement inside the threshold spends the press", false, 3, 0},
        {"touch: exactly the threshold is no swipe", false, 5, 0},
        {"touch: beyond the threshold swipes once", false, 6, 1},
        {"mouse: the press stays available until it travels far enough", true, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Swipes w;
        platform::ScriptedInput& in = w.s.script();
        // Input is scheduled from the next frame on, which is the first one play runs.
        const std::uint64_t f = w.s.frame() + 1;
        const int finger = c.mouse ? platform::ScriptedInput::kMouse : 0;
        in.press(f, {100, 300}, finger);
        // The threshold is 5 pixels and must be exceeded: 105 is no swipe, 106 is one.
        in.move(f + 1, {100.0f + static_cast<float>(c.firstStep), 300}, finger);
        in.move(f + 2, {160, 300}, finger); // then far beyond the threshold
        in.release(f + 4, {160, 300}, finger);
        // Six frames cover f to f + 5, so the release at f + 4 is handled before the checks.
        w.play(6, c.mouse);
        EXPECT_EQ(w.pushes, c.pushes);
        EXPECT_FALSE(w.m->alreadyTouched) << "lifting frees the next press";
    }
}

TEST(CourierSwipe, ACancelledTouchKeepsThePressSpentUntilALaterTouchEnds) {
    Swipes w;
    platform::ScriptedInput& in = w.s.script();
    std::uint64_t f = w.s.frame() + 1;
    in.press(f, {100, 300}, 0);
    // Two pixels stay inside the threshold, which spends the press without a jump.
    in.move(f + 1, {102, 300}, 0);
    in.cancel(f + 2, 0);
    w.play(4, false);
    EXPECT_TRUE(w.m->alreadyTouched);
    // Taken again because play has moved the frame counter on by four.
    f = w.s.frame() + 1;
    in.press(f, {100, 300}, 0);
    // 80 pixels would be a swipe for a fresh press, so zero pushes shows that the flag left by the
    // cancelled touch blocks it.
    in.move(f + 1, {180, 300}, 0);
    in.release(f + 3, {180, 300}, 0);
    w.play(5, false);
    EXPECT_EQ(w.pushes, 0) << "no swipe while the cancelled press is still counted";
    EXPECT_FALSE(w.m->alreadyTouched);
}
