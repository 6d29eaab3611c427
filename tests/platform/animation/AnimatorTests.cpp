/*
 * Runs animator controllers loaded from fixtures and checks state changes, blending and the
 * resulting poses. The fixture builds a small courier hierarchy, each test sets parameters or
 * plays a state directly, and frames of 1/8 s advance the machine. Parameters take effect in the
 * next step, whereas a direct play shows in the state info at once. Many expectations count the
 * step that enters a state as its time 0, so n further steps give n/8 s.
 */
#include "support/TestEngine.hpp"

#include "platform/animation/AnimationModule.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/core/SceneLoader.hpp"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using testing_support::TestEngine;

namespace {

// Steps of 1/8 s add up exactly in binary, so state times land on key and exit times precisely.
constexpr float kStep = 0.125f;

// Holds the engine and the two animated child objects. Both pointers refer to the courier built
// last, so a test that makes several can check the pose of the newest one only.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() : t(testing_support::fixturesDir()) {
        installAnimation(t.engine());
        t.runner().setStepLength(kStep);
    }

    // Builds Courier > Body > Arm, with the animator on the root and the clips posing the
    // children.
    Animator& makeCourier(const char* controllerPath = "animation/courier.json") {
        GameObject& root = t->createObject("Courier");
        body = &t->createObject("Body", &root.transform());
        arm = &t->createObject("Arm", &body->transform());
        Animator& a = root.addComponent<Animator>();
        a.controller = t->assets().load<AnimatorController>(controllerPath);
        // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void.
        EXPECT_TRUE(a.controller) << controllerPath;
        return a;
    }

    static bool in(Animator& a, const char* state, int layer = 0) {
        return a.currentStateInfo(layer).isName(state);
    }

    TestEngine t;
    GameObject* body = nullptr;
    GameObject* arm = nullptr;
};

struct TransitionCase {
    const char* name;
    // Runs after the courier has settled in Idle and before the single step that may change the
    // state.
    std::function<void(Animator&)> act;
    const char* expected;
};

} // namespace

TEST_F(AnimatorTest, TransitionsFireOnTheirConditions) {
    // The threshold for "move" shows as 0.5: 0.6 leads to Run while exactly 0.5 stays in Idle.
    const TransitionCase cases[] = {
        {"float greater", [](Animator& a) { a.setFloat("move", 0.6f); }, "Run"},
        {"float at the threshold is not greater", [](Animator& a) { a.setFloat("move", 0.5f); }, "Idle"},
        {"float set by its hash", [](Animator& a) { a.setFloat(Animator::stringToHash("move"), 0.9f); },
         "Run"},
        {"bool", [](Animator& a) { a.setBool("jump", true); }, "Hop"},
        {"trigger from any state", [](Animator& a) { a.setTrigger("Jump"); }, "Jump"},
        {"int equals", [](Animator& a) { a.setInteger("level", 3); }, "Level3"},
        {"int not equal", [](Animator& a) { a.setInteger("level", 2); }, "Idle"},
        {"trigger reset before the step",
         [](Animator& a) {
             // Both calls come before the step, so no transition gets to see the trigger.
             a.setTrigger("wave");
             a.resetTrigger("wave");
         },
         "Idle"},
    };
    for (const TransitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Animator& a = makeCourier(); // a courier of its own for each case
        // The first step settles in Idle; the parameter change is then judged by exactly one
        // further step.
        t.frames(1);
        ASSERT_TRUE(in(a, "Idle"));
        c.act(a);
        t.frames(1);
        EXPECT_TRUE(in(a, c.expected));
        EXPECT_TRUE(in(a, (std::string("Base Layer.") + c.expected).c_str())) << "full names match too";
    }
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatTestsIt) {
    Animator& a = makeCourier();
    t.frames(1);
    a.setTrigger("Jump");
    // A trigger can be read like a bool while it is pending, which makes its consumption visible
    // below.
    EXPECT_TRUE(a.getBool("Jump"));
    t.frames(1);
    EXPECT_TRUE(in(a, "Jump"));
    EXPECT_FALSE(a.getBool("Jump")) << "taking the transition consumes the trigger";
    t.frames(1);

    // A trigger no transition of the current state tests waits until one does.
    t.frames(4); // the jump ends and returns to Idle
    ASSERT_TRUE(in(a, "Idle"));
    a.setFloat("move", 1);
    t.frames(1);
    ASSERT_TRUE(in(a, "Run"));
    a.setTrigger("wave");
    t.frames(3);
    EXPECT_TRUE(in(a, "Run"));
    EXPECT_TRUE(a.getBool("wave")) << "still waiting";
    a.setFloat("move", 0);
    t.frames(1);
    ASSERT_TRUE(in(a, "Idle"));
    // The step that returned to Idle did not also take the waiting trigger; leaving Idle again
    // needs a step of its own.
    t.frames(1);
    EXPECT_TRUE(in(a, "Wave"));
    EXPECT_FALSE(a.getBool("wave"));
}

TEST_F(AnimatorTest, AnyStateDoesNotRestartTheStateItLeadsTo) {
    Animator& a = makeCourier();
    a.setBool("jump", true); // "Any State" to Hop while the bool holds
    t.frames(4);
    EXPECT_TRUE(in(a, "Hop"));
    // The first step enters Hop at time 0 and the other three advance it to 0.375. A restart on
    // each step would keep it at 0.
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 3 * kStep);
}

TEST_F(AnimatorTest, ExitTimeTransitionWaitsForTheClipToEnd) {
    Animator& a = makeCourier();
    a.setTrigger("Jump");
    t.frames(1);
    ASSERT_TRUE(in(a, "Jump"));
    EXPECT_FLOAT_EQ(a.currentStateLength(), 0.5f);
    // 0.375 of 0.5 s is a normalised time of 0.75, still short of the end.
    t.frames(3); // 0.375 s of a 0.5 s clip
    EXPECT_TRUE(in(a, "Jump"));
    EXPECT_FLOAT_EQ(body->transform().localPosition().y, 1.0f) << "on the way down: 0.375 s between the keys";
    EXPECT_FLOAT_EQ(arm->transform().localScale().x, 2.0f);
    t.frames(1); // normalised time reaches 1
    EXPECT_TRUE(in(a, "Idle"));
    EXPECT_FLOAT_EQ(arm->transform().localScale().x, 1.0f)
        << "a channel the new state does not animate goes back to its rest value";
}

TEST_F(AnimatorTest, ExitTimeBelowOneRecursEveryLoopAndTestsConditionsOnlyThen) {
    Animator& a = makeCourier();
    a.setFloat("move", 1);
    t.frames(1); // enters Run at time 0
    ASSERT_TRUE(in(a, "Run"));
    t.frames(4); // lands exactly on the 0.5 exit time while the condition is false
    // Set after the step that reached 0.5 has been evaluated. The next chance is one loop later,
    // at 1.5, which is 8 steps from here.
    a.setBool("stop", true);
    t.frames(1);
    EXPECT_TRUE(in(a, "Run")) << "the exit time was this loop's, and it has passed";
    t.frames(6); // 1.375
    EXPECT_TRUE(in(a, "Run")) << "the exit time passed before the condition held";
    t.frames(1); // 1.5: the exit time of the second loop
    EXPECT_TRUE(in(a, "Stop"));
}

TEST_F(AnimatorTest, CrossFadeBlendsThePoseOverItsDuration) {
    Animator& a = makeCourier("animation/fade.json");
    a.setTrigger("go");
    // The first step starts the fade at weight 0 and each later one adds 0.125 / 0.5 = 0.25, so x
    // is 4 times the weight and the yaw 80 degrees times it.
    const float expected[] = {0, 1, 2, 3, 4}; // B's x is 4; 0.5 s fade in 1/8 s steps
    for (int i = 0; i < 5; ++i) {
        t.frames(1);
        EXPECT_FLOAT_EQ(body->transform().localPosition().x, expected[i]) << "frame " << i;
        EXPECT_NEAR(body->transform().localEulerAngles().y, 20.0f * expected[i], 1e-3f) << "frame " << i;
        // In the fifth frame the weight is 1 and the transition is over.
        EXPECT_EQ(a.isInTransition(), i < 4) << "frame " << i;
    }
    EXPECT_TRUE(in(a, "B"));
}

TEST_F(AnimatorTest, PlayByFullNameFromANormalisedTime) {
    Animator& a = makeCourier();
    a.setFloat("move", 1); // keeps Run from falling back to Idle
    t.frames(1);
    a.play("Base Layer.Run", 0, 0.5f);
    // The new state and time are visible without a step in between.
    EXPECT_TRUE(in(a, "Run"));
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.5f);
    t.frames(1);
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.625f);
    // The sampled x equals the normalised time here, so it shows that the pose follows the time
    // set by play.
    EXPECT_FLOAT_EQ(body->transform().localPosition().x, 0.625f);

    a.play("Run"); // already playing: keeps its time
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.625f);
    a.play("Base Layer.Run", -1, 0); // restart on every layer that has it
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.0f);
    EXPECT_TRUE(in(a, "Arms", 1)) << "a layer without the state is left alone";
}

TEST_F(AnimatorTest, StateLengthFollowsSpeedAndMultiplier) {
    Animator& a = makeCourier();
    a.setFloat("move", 1);
    a.play("Sprint");
    EXPECT_FLOAT_EQ(a.currentStateLength(), 0.5f);
    a.play("Run");
    // Changed after the state has begun, and the length follows at once: a multiplier of 4 turns 1
    // s into 0.25 s.
    a.setFloat("runSpeed", 4);
    EXPECT_FLOAT_EQ(a.currentStateLength(), 0.25f);
    t.frames(1);
    // One step of 0.125 s is half of the 0.25 s length.
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, SwitchedOffFreezesThePoseAndResumesWhereItStopped) {
    Animator& a = makeCourier();
    a.setFloat("move", 1);
    a.play("Run");
    t.frames(2);
    const float x = body->transform().localPosition().x;
    ASSERT_FLOAT_EQ(x, 0.25f);
    a.setEnabled(false);
    // If time ran on while switched off, the pose after re-enabling would be at 0.875 plus a step
    // instead of 0.25 plus a step.
    t.frames(5);
    EXPECT_FLOAT_EQ(body->transform().localPosition().x, x);
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.25f);
    a.setEnabled(true);
    t.frames(1);
    EXPECT_FLOAT_EQ(body->transform().localPosition().x, 0.375f);

    a.gameObject().setActive(false); // hiding the object freezes it too
    t.frames(3);
    a.gameObject().setActive(true);
    // Read before another step, so it is the time at which hiding stopped the animator.
    EXPECT_FLOAT_EQ(a.currentStateInfo().normalizedTime, 0.375f);
}

TEST_F(AnimatorTest, OverrideLayerBlendsByItsWeight) {
    Animator& a = makeCourier();
    a.play("Idle");
    const int upper = a.layerIndex("Upper");
    ASSERT_EQ(upper, 1);
    // The base layer leaves x at 0 and the upper layer puts it at 2, so the weights give 0, 1 and
    // 2.
    for (float w : {0.0f, 0.5f, 1.0f}) {
        a.setLayerWeight(upper, w);
        t.frames(1);
        EXPECT_FLOAT_EQ(body->transform().localPosition().x, 2 * w) << "weight " << w;
    }
}

TEST_F(AnimatorTest, UnknownNamesWarnOnceAndChangeNothing) {
    // Captures from before the courier exists, so the counts below cover the whole test.
    LogCapture log;
    Animator& a = makeCourier();
    t.frames(1);
    a.setFloat("mvoe", 1);
    // A second call with the same unknown name must not add a second warning; reading that name
    // gives 0.
    a.setFloat("mvoe", 2);
    EXPECT_EQ(a.getFloat("mvoe"), 0.0f);
    // Only a hash is passed, so the warning shows it after a "#" where a name would stand.
    a.setTrigger(Animator::stringToHash("nothing"));
    a.setBool("move", true); // a float, not a bool
    // An unknown state, a layer out of range for play, and one for the weight: each warns and
    // leaves the machine in Idle, which is checked after the next step.
    a.play("Base Layer.Nowhere");
    a.play("Run", 7);
    a.setLayerWeight(9, 1);
    EXPECT_EQ(log.count("\"mvoe\""), 1);
    EXPECT_EQ(log.count("has no parameter \"#"), 1);
    EXPECT_EQ(log.count("setBool does not apply to the float parameter \"move\""), 1);
    EXPECT_EQ(log.count("has no state \"Base Layer.Nowhere\""), 1);
    EXPECT_EQ(log.count("has no layer \"7\""), 1);
    EXPECT_EQ(log.count("has no layer \"9\""), 1);
    t.frames(1);
    EXPECT_TRUE(in(a, "Idle"));
    // The rejected setBool left the float at 0; a value of 1 would have led to Run.
    EXPECT_FLOAT_EQ(a.getFloat("move"), 0.0f);

    GameObject& bare = t->createObject("Bare");
    // Without a controller, setting, playing, querying and stepping must all be harmless: the
    // state hash reads 0, and a single warning covers them together.
    Animator& none = bare.addComponent<Animator>();
    none.setFloat("move", 1);
    none.play("Run");
    EXPECT_EQ(none.currentStateInfo().fullPathHash, 0);
    t.frames(1);
    EXPECT_EQ(log.count("\"Bare\": has no controller"), 1);
}
