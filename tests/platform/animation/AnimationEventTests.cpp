/*
 * Plays fixture clips that carry timed events and checks which component operations those events
 * call, how often and with which arguments. The fixture steps the engine by a fixed length, and a
 * probe component on the same object as the player records the calls. A step may end on an event,
 * jump over several, or be cut short by an event that hides the object. The state-driven animator
 * and the legacy player are both covered.
 */
#include "support/TestEngine.hpp"

#include "platform/animation/Animation.hpp"
#include "platform/animation/AnimationModule.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/AnimatorController.hpp"
#include "platform/core/SceneLoader.hpp"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestEngine;

namespace {

// Receives the events of the fixture clips and notes the game time of each call.
class EventProbe : public Component {
public:
    std::vector<std::string> calls;
    std::vector<int> shots;
    std::vector<float> aims;
    std::string said;
    // Lets a test switch its own object off from inside an event call.
    bool hideOnShoot = false;

    void Step() { calls.push_back("Step@" + std::to_string(engine().time().time)); }
    void Shoot(int n) {
        shots.push_back(n);
        calls.push_back("Shoot");
        if (hideOnShoot) gameObject().setActive(false);
    }
    void Aim(float f) { aims.push_back(f); }
    void Say(std::string s) { said = std::move(s); }
    // Events name their target as text, so the operations are registered under the names the clips
    // use.
    static void reflect(TypeBuilder<EventProbe>& t) {
        t.op("Step", &EventProbe::Step)
            .op("Shoot", &EventProbe::Shoot)
            .op("Aim", &EventProbe::Aim)
            .op("Say", &EventProbe::Say);
    }
};

class AnimationEventTest : public ::testing::Test {
protected:
    AnimationEventTest() : t(testing_support::fixturesDir()) {
        installAnimation(t.engine());
        t->registry().component<EventProbe>("EventProbe");
        // 0.125 is exact in binary, so eight steps give exactly 1 s and can land on an event's
        // time.
        t.runner().setStepLength(0.125f);
    }
    // Builds a new object with a probe and an animator and starts the state at time 0. The probe
    // member then points at this newest object, which is what count() reads.
    Animator& animated(const char* state) {
        GameObject& o = t->createObject("Shooter");
        probe = &o.addComponent<EventProbe>();
        Animator& a = o.addComponent<Animator>();
        a.controller = t->assets().load<AnimatorController>("animation/events.json");
        a.play(state, 0, 0);
        return a;
    }
    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : probe->calls)
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
    TestEngine t;
    EventProbe* probe = nullptr;
};

} // namespace

TEST_F(AnimationEventTest, FiresOncePerPassOfItsTime) {
    animated("Loop"); // 1 s loop: "Step" at 0, "Shoot" (3) at 0.3
    t.frames(1);      // 0 .. 0.125
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Step@0.125000"}))
        << "an event at 0 fires on the first step";
    t.frames(2); // .. 0.375 passes 0.3
    EXPECT_EQ(probe->shots, (std::vector<int>{3}));
    t.frames(5); // .. 1.0: the second pass of 0 lies exactly on this step's end
    EXPECT_EQ(count("Step"), 2);
    EXPECT_EQ(count("Shoot"), 1);
    t.frames(8); // .. 2.0
    // Passes by now: "Step" at 0, 1.0 and 2.0, "Shoot" at 0.3 and 1.3.
    EXPECT_EQ(count("Step"), 3);
    EXPECT_EQ(count("Shoot"), 2);
}

TEST_F(AnimationEventTest, AStepThatSkipsOverEventsStillFiresEachPass) {
    t.runner().setStepLength(0.3f);
    animated("Short"); // 0.1 s loop, "Shoot" at 0.05
    t.frames(1);       // one step of 0.3 s covers three loops
    // The passes lie at 0.05, 0.15 and 0.25, then at 0.35, 0.45 and 0.55 in the next step. They
    // are well away from the step's ends, so rounding cannot move one across.
    EXPECT_EQ(probe->shots.size(), 3u);
    t.frames(1);
    EXPECT_EQ(probe->shots.size(), 6u);
}

TEST_F(AnimationEventTest, AClipThatDoesNotLoopFiresItsEventsOnce) {
    Animator& a = animated("Once"); // 1 s, "Step" at 0.5
    t.frames(24);                   // 3 s: the state holds at its end
    EXPECT_EQ(count("Step"), 1);
    // The normalised time keeps growing past 1 while the state holds, yet the event does not fire
    // again.
    EXPECT_GT(a.currentStateInfo().normalizedTime, 2.9f);
    a.play("Once", 0, 0);
    t.frames(8);
    EXPECT_EQ(count("Step"), 2) << "a restart passes the event again";
}

TEST_F(AnimationEventTest, ArgumentsAreConvertedForTheReceivingOperation) {
    LogCapture log;
    animated("Args");
    t.frames(8);
    EXPECT_EQ(probe->aims, (std::vector<float>{2.5f, 0.0f})) << "an event without an argument passes zero";
    EXPECT_EQ(probe->said, "hello");
    // An event without a receiver is reported in the log, and the other events still arrive.
    EXPECT_EQ(log.count("no component takes the animation event \"Nobody\""), 1);
}

TEST_F(AnimationEventTest, AnEventThatHidesItsObjectStopsTheRestOfTheFrame) {
    t.runner().setStepLength(0.3f);
    animated("Short");
    probe->hideOnShoot = true;
    t.frames(1);
    // The same 0.3 s step fires three shots when nothing hides the object.
    EXPECT_EQ(probe->shots.size(), 1u) << "the animator froze with its object";
    t.frames(3);
    EXPECT_EQ(probe->shots.size(), 1u);
}

TEST_F(AnimationEventTest, LegacyPlayerFiresEventsToo) {
    GameObject& o = t->createObject("Legacy");
    // Set by hand because animated() is not used here and count() reads this member.
    probe = &o.addComponent<EventProbe>();
    Animation& anim = o.addComponent<Animation>();
    anim.clips.push_back({"Loop", t->assets().load<AnimationClip>("animation/clips/events_loop.json")});
    ASSERT_TRUE(anim.play("Loop"));
    t.frames(15); // 1.875 s: the event at 0 passed twice, the one at 0.3 twice
    EXPECT_EQ(count("Step"), 2);
    EXPECT_EQ(probe->shots, (std::vector<int>{3, 3}));
}
