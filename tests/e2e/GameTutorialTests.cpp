// The tutorial level played from the title through the screen: the hints follow the player's
// first actions in order, the turn hint pauses the game until a tap turns the block, the start
// control appears with the start hint, and the analytics log holds the level's reports and nothing
// from the title.
#include "e2e/GameSession.hpp"

#include "game/build/BuildManager.hpp"
#include "game/flow/levelManager.hpp"
#include "game/meta/Tutorial_Manager.hpp"
#include "platform/core/Engine.hpp"

#include "support/Files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace {

using game_e2e::GameSession;
using platform::Vec2;

std::vector<std::string> progressionLines(const std::string& dir) {
    std::vector<std::string> out;
    std::ifstream in(dir + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j.value("event", "") == "progression")
            out.push_back(j["status"].get<std::string>() + " " + j["name1"].get<std::string>() + " " +
                          j["name2"].get<std::string>());
    }
    return out;
}

TEST(GameTutorial, HintsFollowTheFirstActionsAndThePauseWaitsForATurn) {
    GameSession s;
    s.launch();
    s.frames(30);
    EXPECT_TRUE(progressionLines(s.dataDir).empty()) << "the title reports nothing";
    s.tapControl("Title Canvas/Play");
    ASSERT_TRUE(s.runUntil([&] { return s.active() == 1 && BuildManager::instance; }, 10));
    s.frames(5);
    Tutorial_Manager& tutorial = *BuildManager::instance->tutorial_Manager;
    BuildManager& build = *BuildManager::instance;
    auto showing = [&](int hint) {
        return tutorial.tutorialEvents[static_cast<std::size_t>(hint)]->activeSelf();
    };
    EXPECT_TRUE(showing(0));
    EXPECT_FALSE(s.engine().find("Build UI")->transform().find("Start")->gameObject().activeSelf());

    const Vec2 middle{270, 560};
    s.tapControl("Build UI/New Block");
    ASSERT_TRUE(s.runUntil([&] { return static_cast<bool>(build.spawnedObject); }, 10));
    EXPECT_TRUE(showing(1));
    s.frames(20);
    s.drag(middle, {middle.x + 60, middle.y}, 8); // any touch moves on from the steering hint
    s.finishGestures();
    s.frames(2);
    EXPECT_TRUE(showing(2));
    ASSERT_TRUE(s.runUntil([&] { return !build.spawnedObject; }, 600)) << "the first block lands";
    s.frames(20);

    s.tapControl("Build UI/New Block");
    s.finishGestures();
    s.frames(2);
    EXPECT_FALSE(s.engine().find("Build UI")->transform().find("New Block")->gameObject().activeSelf());
    ASSERT_TRUE(s.runUntil([&] { return s.engine().time().timeScale == 0.0f; }, 90))
        << "the turn hint pauses";
    EXPECT_TRUE(showing(3));
    platform::GameObject* paused = build.spawnedObject.get();
    ASSERT_NE(paused, nullptr);
    const platform::Vec3 frozenAt = paused->transform().position();
    s.frames(60);
    EXPECT_EQ(paused->transform().position(), frozenAt) << "nothing falls while paused";
    EXPECT_TRUE(showing(3));

    s.tap(middle);
    s.finishGestures();
    s.frames(2);
    EXPECT_EQ(s.engine().time().timeScale, 1.0f);
    EXPECT_TRUE(showing(4));
    platform::Transform& ui = s.engine().find("Build UI")->transform();
    for (const char* control : {"Restart", "Shop"})
        EXPECT_TRUE(ui.find(control)->gameObject().activeSelf()) << control;

    ASSERT_TRUE(s.runUntil([&] { return !build.spawnedObject; }, 600)) << "the turned block lands";
    s.frames(20);
    // The start control waits for the falling block, so that no block is lost at the start of the run.
    EXPECT_TRUE(ui.find("Start")->gameObject().activeSelf());
    s.tapControl("Build UI/Start");
    ASSERT_TRUE(s.runUntil(
        [&] { return levelManager::instance->currentLevel == levelManager::LevelType::RUNNING; }, 120));
    ASSERT_TRUE(s.runUntil([&] { return showing(5); }, 120)) << "the run hint shows 2 s after the start";

    EXPECT_EQ(progressionLines(s.dataDir),
              (std::vector<std::string>{"start Level_0 Stage_Build", "complete Level_0 Stage_Build",
                                        "start Level_0 Stage_Runner"}));
}

} // namespace

namespace {

// A player who skips the steering hint and presses the new-block control again moves the hints on
// with that very touch; the press then comes within the hint guard. The control must stay, or the
// tutorial could never reach its start.
TEST(GameTutorial, PressingAgainWithoutSteeringNeverStrandsThePlayer) {
    GameSession s;
    ASSERT_TRUE(s.loadNow(1));
    ASSERT_TRUE(s.runUntil([&] { return static_cast<bool>(BuildManager::instance); }, 10));
    s.frames(5);
    BuildManager& build = *BuildManager::instance;
    Tutorial_Manager& tutorial = *build.tutorial_Manager;
    platform::GameObject& newBlock = s.engine().find("Build UI")->transform().find("New Block")->gameObject();
    s.tapControl("Build UI/New Block");
    ASSERT_TRUE(s.runUntil([&] { return static_cast<bool>(build.spawnedObject); }, 10));
    ASSERT_TRUE(s.runUntil([&] { return !build.spawnedObject; }, 600));
    s.frames(30);
    EXPECT_EQ(tutorial.currentEvent, 1);
    for (int press = 0; press < 4 && tutorial.currentEvent < 3; ++press) {
        ASSERT_TRUE(newBlock.activeSelf())
            << "press " << press << ": the control is gone before the turn hint";
        s.tapControl("Build UI/New Block");
        s.finishGestures();
        s.runUntil([&] { return !build.spawnedObject || tutorial.currentEvent == 3; }, 600);
        s.frames(80);
    }
    EXPECT_EQ(tutorial.currentEvent, 3);
    EXPECT_EQ(s.engine().time().timeScale, 0.0f);
}

} // namespace
