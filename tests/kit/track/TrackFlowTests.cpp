// The pieces that start, end and switch a track: finish line, scene buttons, the track set-up and
// the first press.
#include "kit/track/TrackFixture.hpp"

#include "kit/battle/IInteractor.hpp"
#include "kit/input/InputChannelSO.hpp"
#include "kit/track/FinishLine.hpp"
#include "kit/track/SceneButtonTarget.hpp"
#include "kit/track/StartOnPress.hpp"
#include "kit/track/TrackSetup.hpp"
#include "platform/core/Log.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/PhysicsWorld.hpp"

#include <gtest/gtest.h>

using namespace platform;
using kit_track_test::TrackFixture;

namespace {

// Stands for the runner's Player: counts how often it is paused.
class Pausable : public Component, public Vantor::Interfaces::IInteractor {
public:
    int begun = 0;
    int ended = 0;
    void OnInteractionBegin() override { ++begun; }
    void OnInteractionEnded() override { ++ended; }
};

struct FinishFixture : TrackFixture {
    // The base class is built first, so t is ready when these initialisers run. The line has to
    // stay above the finish component, because members are initialised in the order they are
    // declared.
    GameObject& line = t->createObject("Finish");
    Vantor::FinishLine& finish = line.addComponent<Vantor::FinishLine>();
    GameObject& panel = t->createObject("Panel");
    int finished = 0;
    FinishFixture() {
        panel.setActive(false);
        finish._panel = &panel;
        finish.OnFinished.listeners.subscribe(this, Event<>::Handler([this] { ++finished; }));
    }
    Collider& body(const std::string& name) { return t->createObject(name).addComponent<BoxCollider>(); }
};

TEST(FinishLine, TheFirstRunnerAcrossIsStoppedAndThePanelFollowsAfterItsDelay) {
    FinishFixture f;
    LogCapture log;
    Collider& member = f.body("Member");
    f.finish.onTriggerEnter(member);
    EXPECT_EQ(f.finished, 0) << "a member without a Player crossing first does not finish the track";

    Collider& runner = f.body("Runner");
    // Two interactors on one object show that the line goes through all of them and does not stop
    // at the first.
    auto& a = runner.gameObject().addComponent<Pausable>();
    auto& b = runner.gameObject().addComponent<Pausable>();
    f.finish.onTriggerEnter(runner);
    EXPECT_EQ(a.begun, 1);
    EXPECT_EQ(b.begun, 1) << "every interactor of the runner is stopped";
    EXPECT_EQ(f.finished, 1);
    EXPECT_TRUE(log.contains("track complete"));
    EXPECT_FALSE(f.panel.activeSelf());

    f.finish.onTriggerEnter(runner);
    EXPECT_EQ(a.begun, 1) << "crossing twice finishes once";
    EXPECT_EQ(f.finished, 1);

    f.frames(45); // 0.75 s of the 0.8 s delay
    EXPECT_FALSE(f.panel.activeSelf());
    // 45 + 5 = 50 frames make about 0.83 s, just past the delay of 0.8 s.
    f.frames(5);
    EXPECT_TRUE(f.panel.activeSelf());
    EXPECT_EQ(a.ended, 0) << "the runner stays stopped";
}

TEST(SceneButtonTarget, NextLeadsThroughTheTracksAndBackToTheTitle) {
    struct Case {
        int active, count, next;
    };
    // The next index is active + 1 and wraps at the end of the list: 3 of 7 leads to 4, 6 of 7
    // back to 0. With no active scene, -1, the result is 0, and an empty list gives 0 too, so the
    // count cannot be used as a divisor unchecked.
    for (const Case c : {Case{0, 7, 1}, Case{3, 7, 4}, Case{6, 7, 0}, Case{-1, 7, 0}, Case{2, 0, 0}})
        EXPECT_EQ(Vantor::SceneButtonTarget::nextIndex(c.active, c.count), c.next)
            << "from " << c.active << " of " << c.count;
}

TEST(SceneButtonTarget, ALoadWaitsForTheClickSoundWorksWhilePausedAndRestartsTheClock) {
    TrackFixture f;
    ASSERT_TRUE(f->scenes().loadBuildList("kit/track/build.json"));
    ASSERT_TRUE(f->scenes().loadNow(0));
    GameObject& buttons = f->createObject("Buttons");
    auto& target = buttons.addComponent<Vantor::SceneButtonTarget>();
    target._clickSound = &f.sound("Click");
    f->time().timeScale = 0; // a game-over panel paused the game

    target.LoadScene(1);
    // From scene 0 the next scene is 1 as well, so the index alone could not tell the two taps
    // apart. The single click is what shows that the second tap was ignored.
    target.LoadNextScene(); // a second tap while the first load waits
    EXPECT_EQ(f.plays("Click"), 1);
    f.frames(5); // 83 ms of the 120 ms
    EXPECT_EQ(f->scenes().activeBuildIndex(), 0);
    // Nine frames in all make 150 ms. The wait of 120 ms ends although timeScale is 0, so it has
    // to run on unscaled time.
    f.frames(4);
    EXPECT_EQ(f->scenes().activeBuildIndex(), 1);
    EXPECT_NE(f->find("In B"), nullptr);
    EXPECT_EQ(f->time().timeScale, 1);
}

TEST(TrackSetup, ItsLayerPairsDoNotMeetWhileItsSceneIsLoadedAndTheClockRuns) {
    TrackFixture f;
    auto* world = f->subsystem<PhysicsWorld>();
    f->time().timeScale = 0;
    GameObject& o = f->createObject("Setup");
    o.setActive(false);
    auto& setup = o.addComponent<Vantor::TrackSetup>();
    // The pairs are set while the object is inactive, because the component applies them on being
    // enabled.
    setup._ignoredLayerPairs = {{8, 9}, {9, 11}};
    o.setActive(true);
    EXPECT_FALSE(world->layersCollide(8, 9));
    // The pair was given as 9 and 11 and is asked for the other way round, since the order within
    // a pair does not matter. Layers 8 and 11 each appear beside 9 but never together, so they
    // still collide.
    EXPECT_FALSE(world->layersCollide(11, 9));
    EXPECT_TRUE(world->layersCollide(8, 11));
    EXPECT_EQ(f->time().timeScale, 1);
    // Destroying the object stands for the end of its scene. The frame after it lets the removal
    // take effect, and with it both layer pairs are restored.
    f->destroy(o);
    f.frames(1);
    EXPECT_TRUE(world->layersCollide(8, 9)) << "the next scene starts from the defaults";
    EXPECT_TRUE(world->layersCollide(9, 11));
}

TEST(StartOnPress, TheFirstPressHidesThePromptAndStartsOnce) {
    TrackFixture f;
    auto* channel = f->assets().load<Vantor::DataAssets::InputChannelSO>("kit/battle/input_channel.json");
    ASSERT_NE(channel, nullptr);
    GameObject& prompt = f->createObject("Prompt");
    GameObject& o = f->createObject("Start");
    o.setActive(false);
    auto& start = o.addComponent<Vantor::StartOnPress>();
    start._inputChannelSO = channel;
    start._objectsToHide = {&prompt};
    int started = 0;
    start.OnStarted.listeners.subscribe(&started, Event<>::Handler([&] { ++started; }));
    o.setActive(true);

    // A release without a press must not start the track.
    channel->OnPointerUp();
    EXPECT_EQ(started, 0);
    channel->OnPointerDown();
    // The second press finds the start already made, so the event is not raised again.
    channel->OnPointerDown();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(prompt.activeSelf());
    f->destroy(o);
    f.frames(1);
    channel->OnPointerDown(); // the channel outlives the scene; its listener is gone
    EXPECT_EQ(started, 1);
}

} // namespace
