/*
 * Runs coroutines owned by a component through the engine's frame loop and checks in which frame
 * each one advances, finishes or is dropped. Stepper holds the coroutine bodies and records their
 * progress in two plain members, which the tests read back after moving the clock with frames() or
 * seconds(). Two kinds of wait are compared: one follows the scaled game time and stalls at scale
 * zero, the other counts real milliseconds and does not.
 */
#include "support/TestEngine.hpp"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestEngine;

namespace {
class Stepper : public Component {
public:
    int steps = 0;
    bool finished = false;
    WaitForSeconds wait{1.0f};
    Routine everyFrame() {
        // Never returns, so it ends only from outside. Counting before the wait puts steps one
        // ahead of the frames run: 1 at the start, 6 after five frames.
        for (;;) {
            ++steps;
            co_await nextFrame();
        }
    }
    Routine afterGameSecond() {
        co_await wait;
        finished = true;
    }
    Routine child() {
        co_await nextFrame();
        co_await nextFrame();
        steps += 10;
    }
    Routine parent() {
        co_await child();
        finished = true;
    }
    Routine realtimeTwice() {
        co_await delayMs(200);
        ++steps;
        co_await delayMs(200);
        finished = true;
    }
};
} // namespace

TEST(Routines, OneStepPerFrameAndTheFirstStepAtOnce) {
    TestEngine t;
    Stepper& s = t->createObject("S").addComponent<Stepper>();
    const RoutineHandle h = s.startRoutine(s.everyFrame());
    EXPECT_EQ(s.steps, 1) << "the first step runs at once";
    t.frames(5);
    EXPECT_EQ(s.steps, 6);
    s.stopRoutine(h);
    t.frames(2);
    EXPECT_EQ(s.steps, 6);
    EXPECT_FALSE(t->routines().isRunning(h));
}

TEST(Routines, GameTimeWaitsStretchWithTheTimeScale) {
    struct Case {
        float scale;
        int framesNeeded; // at 1/60 s a frame
    };
    // At scale 0.5 a frame adds 1/120 s of game time, so the one-second wait takes 120 frames.
    // Checking one frame short as well pins the end to the exact frame.
    for (const Case c : {Case{1.0f, 60}, Case{0.5f, 120}, Case{2.0f, 30}}) {
        SCOPED_TRACE(c.scale);
        TestEngine t;
        t->time().timeScale = c.scale;
        Stepper& s = t->createObject("S").addComponent<Stepper>();
        s.startRoutine(s.afterGameSecond());
        t.frames(c.framesNeeded - 1);
        EXPECT_FALSE(s.finished);
        t.frames(1);
        EXPECT_TRUE(s.finished);
    }
    TestEngine paused;
    paused->time().timeScale = 0;
    Stepper& s = paused->createObject("S").addComponent<Stepper>();
    s.startRoutine(s.afterGameSecond());
    paused.frames(600);
    EXPECT_FALSE(s.finished) << "a game-time wait never ends while paused";
}

TEST(Routines, AwaitingAnotherRoutineResumesWhenItEnds) {
    TestEngine t;
    Stepper& s = t->createObject("S").addComponent<Stepper>();
    s.startRoutine(s.parent());
    // The child waits twice, so this frame only brings it to its second wait; the next adds the 10
    // and resumes the parent.
    t.frames(1);
    EXPECT_FALSE(s.finished);
    t.frames(1);
    EXPECT_EQ(s.steps, 10);
    EXPECT_TRUE(s.finished) << "the caller goes on in the same frame its child ends";
}

TEST(Routines, StopWhenTheirObjectIsHiddenOrRemoved) {
    TestEngine t;
    GameObject& o = t->createObject("S");
    Stepper& s = o.addComponent<Stepper>();
    s.startRoutine(s.everyFrame());
    t.frames(2);
    o.setActive(false);
    const int before = s.steps;
    t.frames(3);
    o.setActive(true);
    t.frames(3);
    EXPECT_EQ(s.steps, before) << "hiding stops the routine for good";
    EXPECT_EQ(t->routines().runningCount(), 0u);

    Stepper& s2 = t->createObject("S2").addComponent<Stepper>();
    s2.startRoutine(s2.everyFrame());
    t->destroy(s2.gameObject());
    t.frames(1);
    EXPECT_EQ(t->routines().runningCount(), 0u);
}

TEST(Routines, RealtimeWaitsFinishWhilePausedAndWhileHidden) {
    TestEngine t;
    t->time().timeScale = 0;
    GameObject& o = t->createObject("S");
    Stepper& s = o.addComponent<Stepper>();
    // startAsync keeps the routine going after its object is hidden, which startRoutine does not.
    s.startAsync(s.realtimeTwice());
    o.setActive(false);
    t.seconds(0.2f);
    EXPECT_EQ(s.steps, 1);
    EXPECT_FALSE(s.finished);
    t.seconds(0.2f);
    EXPECT_TRUE(s.finished);
}

TEST(Routines, RealtimeWaitOfARemovedOwnerDoesNothing) {
    TestEngine t;
    GameObject& o = t->createObject("S");
    int calls = 0;
    o.addComponent<Stepper>().afterRealtime(100, [&] { ++calls; });
    t.frames(1);
    t->destroy(o);
    t.seconds(0.5f);
    EXPECT_EQ(calls, 0);

    // The same wait with its owner left alive does fire, so the zero above is due to the removal.
    GameObject& kept = t->createObject("K");
    kept.addComponent<Stepper>().afterRealtime(100, [&] { ++calls; });
    t.seconds(0.1f);
    EXPECT_EQ(calls, 1);
}

TEST(Routines, ASceneLoadEndsTheRoutinesOfTheObjectsItRemoves) {
    TestEngine t{testing_support::fixturesDir()};
    t->scenes().setBuildList({"core/scene_b_plain.json"});
    Stepper& s = t->createObject("S").addComponent<Stepper>();
    s.startRoutine(s.everyFrame());
    int calls = 0;
    s.afterRealtime(100, [&] { ++calls; });
    // Only queued here; the next frame swaps the scene, about 17 ms into the 100 ms wait, so the
    // callback is still pending when its owner goes.
    t->scenes().loadScene(0);
    t.frames(1);
    t.seconds(0.5f);
    EXPECT_EQ(t->routines().runningCount(), 0u);
    EXPECT_EQ(calls, 0);
}
