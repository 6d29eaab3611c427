// The runner's root: what it sets up on creation and at scene start, how channel events reach the
// mover and the locomotion animation, ticking, and the pause of an interaction.

#include "RunnerFixture.hpp"

#include "kit/modifiers/AnimationModifiable.hpp"
#include "kit/modifiers/AnimatorModifiable.hpp"
#include "kit/modifiers/ITickable.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/core/Log.hpp"

#include <gtest/gtest.h>

namespace kit_locomotion_tests {
namespace {

using Vantor::Modifiables::AnimationModifiable;
using Vantor::Modifiables::AnimatorModifiable;

/// Counts its ticks; sits on the runner like a clocked modifier.
class TickCounter : public Component, public Vantor::Interfaces::ITickable {
public:
    int ticks = 0;
    void Tick() override { ++ticks; }
};

TEST(Player, CreationBuildsThePoolAndReceiversAndTheSceneStartShowsTheStartingCrowd) {
    RunnerFixture f;
    TickCounter* counter = nullptr;
    // The counter is added while the runner is inactive, so it is already there when the clocks
    // are collected on waking.
    f.buildPlayer(12, 5, [&] { counter = &f.runner->addComponent<TickCounter>(); });
    // Creation: pool built and hidden, both modifiers reach every pool entity, clocks collected.
    EXPECT_EQ(f.crowd->HiddenPopulatedEntities().size(), 12u);
    ASSERT_EQ(f.animation->EffectReceivers.size(), 12u);
    ASSERT_EQ(f.animator->EffectReceivers.size(), 12u);
    for (const auto& r : f.animation->EffectReceivers)
        EXPECT_TRUE(r);
    EXPECT_EQ(f.animator->_moveHash, Animator::stringToHash("move"));
    ASSERT_EQ(f.player->_tickables.size(), 1u);
    EXPECT_EQ(f.player->characterController.get(), f.controller);
    EXPECT_EQ(f.crowd->ShownPopulatedEntities().size(), 0u);

    // The first frame does two things: it runs the scene start, which shows the 5 starting
    // members, and it ticks the clocks once.
    f.t.frames(1);
    EXPECT_EQ(f.crowd->ShownPopulatedEntities().size(), 5u);
    EXPECT_EQ(counter->ticks, 1);
    f.t.frames(3);
    EXPECT_EQ(counter->ticks, 4);

    // An entry of the list made to name another clock ticks that one from then on.
    TickCounter& other = f.runner->addComponent<TickCounter>();
    f.player->_tickables[0] = &other;
    f.t.frames(2);
    EXPECT_EQ(counter->ticks, 4);
    EXPECT_EQ(other.ticks, 2);
}

// One combination of switches, set before the runner wakes, with the mover's running flag (0 or 1)
// and the member's remembered animation state expected after a press and after a release.
struct PressCase {
    const char* name;
    bool canControlForward;
    bool useAnimation;
    bool useAnimator;
    int goingAfterRelease;
    const char* clipAfterPress; // legacy clip remembered by the members ("" = never driven)
    const char* clipAfterRelease;
    float moveAfterPress; // animator move parameter remembered by the members
    float moveAfterRelease;
};

TEST(Player, PressStartsRunningAndOnlyAControllableRunnerStopsOnRelease) {
    // The first row leaves forward control off: the press still starts the run, but the release
    // keeps the flag at 1 and the run clip playing. In the second row the move parameter stays 0
    // although the animator switch is on, because the legacy clips take precedence.
    const PressCase cases[] = {
        {"release without control changes nothing", false, true, false, 1, "RunLegacy", "RunLegacy", 0, 0},
        {"both animation switches drive only the legacy clips", true, true, true, 0, "RunLegacy",
         "IdleLegacy", 0, 0},
        {"animator alone", true, false, true, 0, "", "", 1, 0},
        {"no animation", true, false, false, 0, "", "", 0, 0},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunnerFixture f;
        f.buildPlayer(4, 4, [&] {
            f.mover->_canControlForwardMovement = c.canControlForward;
            f.player->_useAnimation = c.useAnimation;
            f.player->_useAnimator = c.useAnimator;
        });
        f.t.frames(1);
        // Members are shown only from the scene start, so this lookup needs the frame before it;
        // earlier the list would be empty and index 0 out of range.
        const auto& member = f.crowd->ShownPopulatedEntities()[0]->gameObject();
        const auto* legacy = member.getComponent<AnimationModifiable>();
        const auto* states = member.getComponent<AnimatorModifiable>();

        f.channel->OnPointerDown();
        // No frame runs between the event and these checks, so the press must reach the mover and
        // the members within the channel call itself.
        EXPECT_EQ(f.mover->_canGoForward, 1);
        EXPECT_EQ(legacy->_playingAnimationName, c.clipAfterPress);
        EXPECT_FLOAT_EQ(states->_moveValue, c.moveAfterPress);

        f.channel->OnPointerUp();
        EXPECT_EQ(f.mover->_canGoForward, c.goingAfterRelease);
        EXPECT_EQ(legacy->_playingAnimationName, c.clipAfterRelease);
        EXPECT_FLOAT_EQ(states->_moveValue, c.moveAfterRelease);
    }
}

TEST(Player, JoystickUpdatesMoveTheRunnerOnlyWhileNoInteractionHoldsIt) {
    RunnerFixture f;
    f.buildPlayer(4, 0);
    TickCounter& counter = f.runner->addComponent<TickCounter>();
    // This counter arrives after the clocks were collected on creation, so it has to be put into
    // the list by hand.
    f.player->_tickables.emplace_back(&counter);
    f.t.frames(5);
    const float x0 = f.position().x;
    f.channel->OnJoystickUpdated({1, 0});
    EXPECT_GT(f.mover->_horizontalMovement.x, 0.0f);
    // The position has already changed without another frame, so the joystick event moves the
    // controller directly instead of storing input for a later update.
    EXPECT_GT(f.position().x, x0);

    f.player->OnInteractionBegin();
    EXPECT_FALSE(f.player->enabled());
    EXPECT_FALSE(f.mover->enabled());
    EXPECT_TRUE(f.channel->JoystickUpdated.empty());
    const Vec3 held = f.position();
    // The baseline is read once the interaction has begun; the three frames that follow must add
    // nothing to it, and the press sent before them must leave the running flag at 0.
    const int ticks = counter.ticks;
    f.channel->OnPointerDown();
    f.t.frames(3);
    EXPECT_EQ(f.mover->_canGoForward, 0);
    EXPECT_EQ(counter.ticks, ticks);
    EXPECT_EQ(f.position().x, held.x);

    f.player->OnInteractionEnded();
    // Exactly one listener shows that resuming subscribes again without doubling up, which would
    // move the runner twice per joystick event.
    EXPECT_EQ(f.channel->JoystickUpdated.count(), 1u);
    f.channel->OnPointerDown();
    EXPECT_EQ(f.mover->_canGoForward, 1);
    f.t.frames(1);
    EXPECT_EQ(counter.ticks, ticks + 1);
}

TEST(Player, AccelerationSampleIsTheVelocityChangeOverOnePhysicsStepAndIsLogged) {
    RunnerFixture f;
    // Without smoothing the sideways velocity reaches its full 3 units/s in a single update, which
    // gives the sample a large, predictable change.
    f.buildPlayer(2, 0, [&] { f.mover->_horizontalSmoothingTime = 0; });
    f.t.frames(10);
    // The settled velocity is stored before the joystick event, so the sample covers just the
    // change that this event causes.
    f.player->lastVelocity = f.controller->velocity();
    f.channel->OnJoystickUpdated({1, 0}); // one update at full sideways speed
    LogCapture log;
    // A copy is needed because the call below overwrites lastVelocity with the current velocity.
    const Vec3 before = f.player->lastVelocity;
    f.player->updateAccelaration();
    // The divisor is the fixed 0.02 s step and not the frame time: a gain of 3 units/s gives 3 /
    // 0.02 = 150, comfortably above the bound of 100.
    const Vec3 expected = (f.controller->velocity() - before) / 0.02f;
    EXPECT_NEAR(f.player->accelaration.x, expected.x, 1e-3f);
    EXPECT_GT(f.player->accelaration.x, 100.0f); // 3 units/s gained within one 0.02 s step
    EXPECT_EQ(f.player->lastVelocity, f.controller->velocity());
    EXPECT_TRUE(log.contains(math::toString(f.player->accelaration)));
}

} // namespace
} // namespace kit_locomotion_tests
