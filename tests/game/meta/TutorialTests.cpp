#include "game/meta/Tutorial_Manager.hpp"

#include "support/TestEngine.hpp"

#include "game/Game.hpp"
#include "platform/app/Platform.hpp"
#include "platform/core/Engine.hpp"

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
