// The engine's invariant checks, on in builds without NDEBUG: each misuse aborts at once with the
// rule it breaks, where it would otherwise free an object under a running hook or mix two engines.

#include "platform/core/Component.hpp"
#include "platform/core/Engine.hpp"
#include "support/TestEngine.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the test's own code in the middle of the engine's update walk. An empty run is skipped,
// since calling an empty std::function throws.
struct OnUpdate : platform::Component {
    std::function<void()> run;
    void update() override {
        if (run) run();
    }
};
// Does the same from the removal hook, while the engine is carrying out the removals of a frame.
struct OnRemoval : platform::Component {
    std::function<void()> run;
    void onDestroy() override {
        if (run) run();
    }
};

class Invariants : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef NDEBUG
        GTEST_SKIP() << "invariant checks are compiled out of release builds";
#endif
        // In this style the child process starts the test program afresh instead of going on from
        // a bare fork, so threads in the parent do no harm.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(Invariants, RemovingAtOnceWhileTheEngineWalksItsListsAborts) {
    const char* rule = "removed at once while the engine walks its lists";
    // The engine is made inside the statement, so it exists only in the child process that is
    // expected to die.
    EXPECT_DEATH(
        {
            testing_support::TestEngine t;
            platform::GameObject& victim = t->createObject("victim");
            t->createObject("killer").addComponent<OnUpdate>().run = [&] { t->destroyImmediate(victim); };
            t.frames(1);
        },
        rule);
    // Here the misuse comes at the end of the frame: dying is being removed, and its hook tries to
    // free victim on the spot.
    EXPECT_DEATH(
        {
            testing_support::TestEngine t;
            platform::GameObject& victim = t->createObject("victim");
            platform::GameObject& dying = t->createObject("dying");
            dying.addComponent<OnRemoval>().run = [&] { t->destroyImmediate(victim); };
            t->destroy(dying);
            t.frames(1);
        },
        rule);
}

TEST_F(Invariants, ObjectsOfAnotherEngineAreRefused) {
    // A regular expression that takes either message, since the calls below need not all be
    // stopped by the same check.
    const char* rule = "another engine|does not hold it";
    // Each call gets one engine and an object made by the other.
    const std::function<void(platform::Engine&, platform::GameObject&)> misuses[] = {
        [](platform::Engine& e, platform::GameObject& o) { e.destroy(o); },
        [](platform::Engine& e, platform::GameObject& o) { e.destroy(*o.getComponent<OnUpdate>()); },
        [](platform::Engine& e, platform::GameObject& o) { e.destroyImmediate(o); },
        [](platform::Engine& e, platform::GameObject& o) { e.instantiate(o); },
        [](platform::Engine& e, platform::GameObject& o) { e.dontDestroyOnLoad(o); },
        [](platform::Engine& e, platform::GameObject& o) {
            // The new child belongs to e and the parent does not, so this would join two engines
            // in one tree.
            e.createObject("child").transform().setParent(&o.transform());
        },
    };
    for (const auto& misuse : misuses) {
        // foreign carries an OnUpdate because the second misuse looks that component up and
        // dereferences the result.
        EXPECT_DEATH(
            {
                testing_support::TestEngine a;
                platform::GameObject& foreign = a->createObject("foreign");
                foreign.addComponent<OnUpdate>();
                testing_support::TestEngine b;
                misuse(b.engine(), foreign);
            },
            rule);
    }
}

// Uses no fixture, so unlike the tests above it is not skipped in release builds.
TEST(InvariantsHold, TheSameCallsOnTheEngineThatHoldsTheObjectPass) {
    testing_support::TestEngine t;
    platform::GameObject& o = t->createObject("held");
    o.addComponent<OnUpdate>();
    t->createObject("child").transform().setParent(&o.transform());
    platform::Ref<platform::GameObject> copy = &t->instantiate(o);
    t->dontDestroyOnLoad(o);
    t->destroy(*o.getComponent<OnUpdate>());
    t.frames(1);
    platform::Ref<platform::GameObject> held = &o;
    // Allowed here because no frame is running. The handle reads empty straight away, without a
    // frame in between, and the copy made earlier is not touched.
    t->destroyImmediate(o);
    EXPECT_FALSE(held);
    EXPECT_TRUE(copy);
}

} // namespace
