/*
 * Checks which hooks a component gets, and in what order, as objects are created, shown, hidden,
 * copied and removed. Recorder writes each hook it overrides to the list behind g_events as
 * "label:hook", and the tests compare that list after each step. The fixture points g_events at
 * its own list, and take empties it, so a comparison sees only what happened since the last one.
 * awake and enable run as soon as an object is active, while start and the step hooks wait for a
 * frame.
 */
#include "support/TestEngine.hpp"

#include "platform/core/SceneLoader.hpp"
#include "platform/core/Template.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace platform;
using testing_support::TestEngine;

namespace {
// Null means nobody is listening, and hooks go unrecorded. The list belongs to the test that set
// the pointer, which must reset it before the list goes.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Component {
public:
    std::string label = "r";
    void note(const char* what) {
        if (g_events) g_events->push_back(label + ":" + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixed"); }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    static void reflect(TypeBuilder<Recorder>& t) { t.field("label", &Recorder::label); }
};

// Overrides no hook, so its hook mask is expected to be 0.
class Quiet : public Component {};

// Looks at its subtree when it wakes, the way a component gathers its parts on creation; may hide
// one of its children there.
class Gatherer : public Component {
public:
    // The Recorders counted in the subtree at the moment of awake; it is not updated later.
    std::size_t found = 0;
    GameObject* hideOnAwake = nullptr;
    void awake() override {
        found = gameObject().getComponentsInChildren<Recorder>().size();
        if (hideOnAwake) hideOnAwake->setActive(false);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events = &events;
        t.engine().registry().component<Recorder>("Recorder");
    }
    // Runs before the members are destroyed, so a hook called while t is being taken down finds
    // null and records nothing.
    void TearDown() override { g_events = nullptr; }
    // Hands over the hooks recorded so far and starts afresh. Tests also call it for that effect
    // alone, to drop what their setup recorded.
    std::vector<std::string> take() {
        auto e = events;
        events.clear();
        return e;
    }
    std::vector<std::string> events;
    TestEngine t;
};

using V = std::vector<std::string>;
} // namespace

TEST_F(LifecycleTest, SpawnedDuringAFrameStartsNextFrameThenStepsInOrder) {
    GameObject& o = t->createObject("A");
    o.addComponent<Recorder>();
    EXPECT_EQ(take(), (V{"r:awake", "r:enable"}));
    // Frame at 1/60 s: no physics step is owed yet in the first frame (0.0167 < 0.02).
    t.frames(1);
    EXPECT_EQ(take(), (V{"r:start", "r:update", "r:late"}));
    t.frames(1); // 0.033 s owed: one physics step before the frame step
    EXPECT_EQ(take(), (V{"r:fixed", "r:update", "r:late"}));
}

TEST(LifecycleOfCopiesMadeAhead, ACopyMadeSwitchedOffRunsNoHookUntilShownThenWakesAsANewCopy) {
    const auto dir = std::filesystem::temp_directory_path() / "stackrun-lifecycle-ahead";
    std::filesystem::create_directories(dir / "core");
    std::ofstream(dir / "core" / "recorded.json")
        << R"({"root": {"name": "Copy", "components": [{"type": "Recorder", "fields": {"label": "c"}}]}})";
    std::vector<std::string> events;
    // There is no fixture here, so the pointer is set by hand and reset at the end, after the
    // engine in the inner scope is gone.
    g_events = &events;
    {
        TestEngine t(dir.string());
        t.engine().registry().component<Recorder>("Recorder");
        const Template* tpl = t->assets().load<Template>("core/recorded.json");
        ASSERT_TRUE(tpl);
        GameObject& copy = t->instantiateInactive(*tpl);
        EXPECT_FALSE(copy.activeSelf());
        EXPECT_EQ(copy.getComponent<Recorder>()->label, "c"); // the template's field values
        t.frames(2);
        EXPECT_TRUE(events.empty());
        copy.setActive(true);
        EXPECT_EQ(events, (V{"c:awake", "c:enable"}));
        events.clear();
        t.frames(1); // the third frame owes a physics step
        // At 1/60 s a frame, the second frame owed 0.033 s and spent one step of 0.02, leaving
        // 0.013. The third brings that to 0.03, enough for one more step, and start still comes
        // ahead of it.
        EXPECT_EQ(events, (V{"c:start", "c:fixed", "c:update", "c:late"}));
    }
    g_events = nullptr;
}

TEST_F(LifecycleTest, HiddenAndShownAgainAndRemoved) {
    GameObject& parent = t->createObject("P");
    GameObject& child = t->createObject("C", &parent.transform());
    child.addComponent<Recorder>();
    t.frames(1);
    take();
    parent.setActive(false);
    // Hiding the parent does not touch the child's own flag, which is why showing the parent is
    // enough to bring the child back.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(take(), (V{"r:disable"}));
    t.frames(3);
    EXPECT_TRUE(take().empty()) << "a hidden object gets no frame or physics steps";
    parent.setActive(true);
    EXPECT_EQ(take(), (V{"r:enable"})) << "awake and start happen once";
    t->destroy(parent);
    EXPECT_TRUE(take().empty()) << "removal waits for the end of the frame";
    t.frames(1);
    const V e = take();
    // With fewer than two entries, size() - 2 would wrap round, so the length is settled first.
    // The step hooks of the last frame come ahead of the two that are compared.
    ASSERT_GE(e.size(), 2u);
    EXPECT_EQ(e[e.size() - 2], "r:disable");
    EXPECT_EQ(e.back(), "r:destroy");
}

TEST_F(LifecycleTest, DisabledComponentsGetNoSteps) {
    GameObject& o = t->createObject("A");
    Recorder& r = o.addComponent<Recorder>();
    r.setEnabled(false);
    // awake and enable already ran inside addComponent, before the component was switched off;
    // they are dropped here.
    take();
    t.frames(5);
    EXPECT_TRUE(take().empty());
    r.setEnabled(true);
    EXPECT_EQ(take(), (V{"r:enable"}));
    t.frames(1);
    // start did not run in the five frames spent disabled, so it is still due and comes first.
    EXPECT_EQ(take().front(), "r:start");
}

TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesWhenShown) {
    GameObject& o = t->createObject("A");
    o.setActive(false);
    // The object is inactive, so awake is held back until it is shown, not lost.
    o.addComponent<Recorder>();
    EXPECT_TRUE(take().empty());
    o.setActive(true);
    EXPECT_EQ(take(), (V{"r:awake", "r:enable"}));
}

// Showing a tree makes all of it active before the first creation hook runs: a parent waking up
// finds the components of its active descendants (not those of a hidden one), and a child hidden by
// a hook above it does not wake.
TEST_F(LifecycleTest, ATreeShownAtOnceIsActiveBeforeItsFirstHook) {
    GameObject& root = t->createObject("Root");
    root.setActive(false);
    auto& gatherer = root.addComponent<Gatherer>();
    GameObject& a = t->createObject("A", &root.transform());
    a.addComponent<Recorder>().label = "a";
    GameObject& b = t->createObject("B", &a.transform());
    b.addComponent<Recorder>().label = "b";
    GameObject& hidden = t->createObject("Hidden", &root.transform());
    hidden.setActive(false);
    hidden.addComponent<Recorder>().label = "hidden";
    GameObject& dropped = t->createObject("Dropped", &root.transform());
    dropped.addComponent<Recorder>().label = "dropped";
    // The root's awake hides dropped before its own turn comes: it is counted in found but does
    // not wake until it is shown again.
    gatherer.hideOnAwake = &dropped;
    EXPECT_TRUE(take().empty());

    root.setActive(true);
    EXPECT_EQ(gatherer.found, 3u) << "a, b and dropped are active when the root wakes; hidden is not";
    // The parent wakes before its child, and each gets both of its hooks before the next one
    // begins.
    EXPECT_EQ(take(), (V{"a:awake", "a:enable", "b:awake", "b:enable"}));
    EXPECT_FALSE(dropped.activeInHierarchy());
    dropped.setActive(true);
    EXPECT_EQ(take(), (V{"dropped:awake", "dropped:enable"}));
}

TEST_F(LifecycleTest, SceneObjectsAllWakeBeforeAnyStarts) {
    t->scenes().setBuildList({"core/two_recorders.json"});
    t->assets().setRoot(testing_support::fixturesDir());
    // Loads entry 0 of the build list from below the asset root, so both have to be set first.
    ASSERT_TRUE(t->scenes().loadNow(0));
    EXPECT_EQ(take(), (V{"first:awake", "first:enable", "second:awake", "second:enable"}));
    t.frames(1);
    // Each phase goes through both components before the next begins, so second has started by the
    // time first updates. No fixed step appears, as the first frame owes less than 0.02 s.
    EXPECT_EQ(take(), (V{"first:start", "second:start", "first:update", "second:update", "first:late",
                         "second:late"}));
}

TEST_F(LifecycleTest, ComponentsWithoutFrameHooksAreNotWalked) {
    EXPECT_EQ(hookMaskOf<Quiet>(), 0u);
    // The mask covers start and the step hooks. Recorder also overrides awake, enable, disable and
    // destroy, and these leave no bit in it.
    EXPECT_EQ(hookMaskOf<Recorder>(), kHookUpdate | kHookFixedUpdate | kHookLateUpdate | kHookStart);
}

TEST_F(LifecycleTest, RemovalsOfOneFrameFreeEveryObjectOnceInAnyOrder) {
    // Children listed before and after their parents, and roots among other roots: the removals of
    // a frame are freed together, each once.
    GameObject& a = t->createObject("A");
    GameObject& a1 = t->createObject("A1", &a.transform());
    GameObject& a2 = t->createObject("A2", &a.transform());
    GameObject& b = t->createObject("B");
    GameObject& c = t->createObject("C");
    GameObject& c1 = t->createObject("C1", &c.transform());
    for (GameObject* o : {&a, &a1, &a2, &b, &c, &c1})
        o->addComponent<Recorder>().label = o->name();
    t.frames(1);
    take();
    const std::size_t before = t->objectCount();
    // a1 is marked before its parent and c1 after, to cover both orders. a2 is not marked by
    // itself and has to go with a.
    t->destroy(a1);
    t->destroy(a);
    t->destroy(c);
    t->destroy(c1);
    t.frames(1);
    const V e = take();
    for (const char* name : {"A", "A1", "A2", "C", "C1"})
        EXPECT_EQ(std::count(e.begin(), e.end(), std::string(name) + ":destroy"), 1) << name;
    EXPECT_EQ(std::count(e.begin(), e.end(), std::string("B:destroy")), 0);
    // The five are A, A1, A2, C and C1. a1 and c1 were named both directly and through a parent,
    // yet each counts once.
    EXPECT_EQ(t->objectCount(), before - 5);
    ASSERT_EQ(t->roots(Region::Scene).size(), 1u);
    EXPECT_EQ(t->roots(Region::Scene).front(), &b);
}
