#include "game/meta/Tutorial_Manager.hpp"

#include "support/TestEngine.hpp"

#include "game/Game.hpp"
#include "game/build/BuildManager.hpp"
#include "platform/app/Platform.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/BoxCollider.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Seven hint screens (the first shown) and the manager, without a build stage: the operations
// that reach into it find none and skip it. Frames are 1/60 s of real and game time.
class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlatformOptions options;
        options.services.dataDir = testing_support::freshTempDir("tutorial");
        platform::installPlatform(t.engine(), options);
        registerGame(t.engine());
        platform::GameObject& o = t->createObject("Tutorial");
        tutorial = &o.addComponent<Tutorial_Manager>();
        for (int i = 0; i < 7; ++i) {
            platform::GameObject& h = t->createObject("Hint " + std::to_string(i));
            h.setActive(i == 0);
            hints.push_back(&h);
            tutorial->tutorialEvents.push_back(&h);
        }
        t.frames(1);
    }
    /// Which hints are shown, as their indexes.
    std::vector<int> shown() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < hints.size(); ++i)
            if (hints[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    float timeScale() { return t->time().timeScale; }
    void realMs(float ms) { t.frames(static_cast<int>(ms / (1000.0f / 60.0f)) + 1); }

    testing_support::TestEngine t;
    Tutorial_Manager* tutorial = nullptr;
    std::vector<platform::GameObject*> hints;
};

TEST_F(TutorialTest, BoxOpeningsWalkTheFirstHintsAndTheThirdPausesAfterASecond) {
    tutorial->boxOpenEvent();
    EXPECT_EQ(shown(), std::vector<int>{1});
    EXPECT_EQ(tutorial->spawnedBlockIndex, 1);
    realMs(200);
    tutorial->boxOpenEvent();
    EXPECT_EQ(shown(), std::vector<int>{2});
    realMs(200);
    tutorial->boxOpenEvent(); // at event 2: hide, wait one second, show event 3 and pause
    EXPECT_EQ(shown(), std::vector<int>{});
    EXPECT_EQ(tutorial->spawnedBlockIndex, 3);
    realMs(900);
    EXPECT_EQ(shown(), std::vector<int>{});
    EXPECT_EQ(timeScale(), 1.0f);
    realMs(150);
    EXPECT_EQ(shown(), std::vector<int>{3});
    EXPECT_EQ(tutorial->currentEvent, 3);
    EXPECT_EQ(timeScale(), 0.0f);
    // Openings past event 2 are not counted.
    tutorial->boxOpenEvent();
    EXPECT_EQ(tutorial->spawnedBlockIndex, 3);
}

TEST_F(TutorialTest, TheGuardIgnoresASecondChangeWithin200MsAndClearsWhilePaused) {
    t->time().timeScale = 0;
    tutorial->openNextEvent();
    tutorial->openNextEvent();
    EXPECT_EQ(tutorial->currentEvent, 1);
    EXPECT_TRUE(tutorial->imune);
    // A box opening ignored by the guard is still counted.
    tutorial->boxOpenEvent();
    EXPECT_EQ(tutorial->currentEvent, 1);
    EXPECT_EQ(tutorial->spawnedBlockIndex, 1);
    realMs(210); // real time runs on at time scale 0
    EXPECT_FALSE(tutorial->imune);
    tutorial->openNextEvent();
    EXPECT_EQ(shown(), std::vector<int>{2});
}

TEST_F(TutorialTest, TheStartEventResumesAndShowsTheFourthHint) {
    tutorial->currentEvent = 3;
    hints[0]->setActive(false);
    hints[3]->setActive(true);
    t->time().timeScale = 0;
    tutorial->onFallEvents();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(shown(), std::vector<int>{4});
    realMs(210);
    tutorial->onFallEvents(); // only at event 3
    EXPECT_EQ(shown(), std::vector<int>{4});
}

TEST_F(TutorialTest, TheDelayedSwitchShowsItsHintWhilePaused) {
    t->time().timeScale = 0;
    tutorial->asyncSetEvent(5);
    realMs(1900);
    EXPECT_EQ(shown(), std::vector<int>{0});
    realMs(150);
    EXPECT_EQ(shown(), std::vector<int>{5});
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(TutorialTest, FromTheLastHintSetEventHidesItAndShowsNothing) {
    tutorial->setEvent(6);
    EXPECT_EQ(shown(), std::vector<int>{6});
    realMs(210);
    tutorial->setEvent(2);
    EXPECT_EQ(shown(), std::vector<int>{});
    EXPECT_EQ(tutorial->currentEvent, 6);
}

TEST_F(TutorialTest, ClosingHidesTheCurrentHintAndResumesEvenWithoutAPause) {
    tutorial->closeCurrentEvent();
    EXPECT_EQ(shown(), std::vector<int>{});
    EXPECT_EQ(tutorial->currentEvent, 0);
    EXPECT_EQ(timeScale(), 1.0f);
    t->time().timeScale = 0;
    tutorial->closeCurrentEvent();
    EXPECT_EQ(timeScale(), 1.0f);
}

} // namespace

// The street's throw hint pauses the run until a tap throws; with nothing on the platform to throw
// it must not pause at all, or the street would stay frozen.
TEST_F(TutorialTest, TheThrowHintTriggerPausesOnlyWhenABlockCanBeThrown) {
    platform::GameObject& stage = t->createObject("Build Stage");
    BuildManager& build = stage.addComponent<BuildManager>();
    build.tutorial_Manager = tutorial;
    platform::GameObject& block = t->createObject("Block");
    platform::GameObject& courier = t->createObject("Courier");
    courier.setTag("Player");
    platform::Collider& body = courier.addComponent<platform::BoxCollider>();
    platform::GameObject& zone = t->createObject("Throw Hint Trigger");
    TutorialTrigger& trigger = zone.addComponent<TutorialTrigger>();
    t.frames(1);
    ASSERT_EQ(BuildManager::instance.get(), &build);

    struct Case {
        bool blockOnPlatform;
        std::vector<int> hints;
        float timeScale;
    };
    for (const Case& c : {Case{false, {0}, 1.0f}, Case{true, {6}, 0.0f}}) {
        SCOPED_TRACE(c.blockOnPlatform ? "a block on the platform" : "an empty platform");
        build.blocksOnPlatform.clear();
        if (c.blockOnPlatform) build.blocksOnPlatform.push_back(&block);
        trigger.onTriggerEnter(body);
        EXPECT_EQ(shown(), c.hints);
        EXPECT_EQ(timeScale(), c.timeScale);
    }
}
