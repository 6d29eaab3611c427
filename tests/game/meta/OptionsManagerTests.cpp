/*
 * Opens the title scene and works its options menu through the same methods the buttons call:
 * sliding the panel, switching sound, resetting progress and restarting a level. The tests follow
 * each call into what it changes, which is the animator state, the sound manager's sources, the
 * game data in memory and the save files. Loading is a separate step from the setup, so a test can
 * write save files before the scene reads them.
 */
#include "game/meta/OptionsManager.hpp"

#include "support/TestEngine.hpp"

#include "game/Game.hpp"
#include "game/flow/GameData.hpp"
#include "game/flow/SaveSystem.hpp"
#include "game/meta/AudioManager.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/app/Platform.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"
#include "platform/ui/Text.hpp"

#include <gtest/gtest.h>

namespace {

// The options menu of the real title scene.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlatformOptions options;
        options.services.dataDir = testing_support::freshTempDir("options");
        platform::installPlatform(t.engine(), options);
        registerGame(t.engine());
        // The same scene sits at indices 0, 1 and 2, so a test can tell which level was loaded by
        // its index alone.
        t->scenes().setBuildList(
            {"game/scenes/title.json", "game/scenes/title.json", "game/scenes/title.json"});
    }
    // Must run before menu or object() is used. The frame after the load lets the scene's
    // components start.
    void start() {
        ASSERT_TRUE(t->scenes().loadNow(0));
        t.frames(1);
        menu = t->findObjectOfType<OptionsManager>();
        ASSERT_NE(menu, nullptr);
    }
    bool inState(const char* state) { return menu->optionsButton->currentStateInfo(0).isName(state); }
    // The name must exist in the loaded scene, as the result of find() is dereferenced unchecked.
    platform::GameObject& object(const char* name) { return *t->find(name); }

    testing_support::TestEngine t;
    OptionsManager* menu = nullptr;
};

TEST_F(OptionsTest, TheButtonOpensTheMenuAndTheEndOfTheClosingClipMarksItClosed) {
    start();
    // Taken before the first press as the reference: the open panel must sit over 100 units lower,
    // and the closed one must return here.
    const float closedY = object("Options").transform().find("Panel")->localPosition().y;
    menu->optionButtonClicked();
    EXPECT_TRUE(menu->optionsMenuOpen);
    t.frames(20);
    EXPECT_TRUE(inState(OptionsManager::kOpenState));
    EXPECT_LT(object("Options").transform().find("Panel")->localPosition().y, closedY - 100);
    menu->optionButtonClicked();
    t.frames(5);
    EXPECT_TRUE(inState(OptionsManager::kCloseState));
    EXPECT_TRUE(menu->optionsMenuOpen); // still closing
    menu->optionButtonClicked();        // a press while closing plays the closing again
    t.frames(2);
    EXPECT_TRUE(inState(OptionsManager::kCloseState));
    EXPECT_TRUE(menu->optionsMenuOpen);
    // Enough frames for the restarted closing clip to run to its end, which is what clears the
    // open flag.
    t.frames(25);
    EXPECT_FALSE(menu->optionsMenuOpen);
    EXPECT_NEAR(object("Options").transform().find("Panel")->localPosition().y, closedY, 1.0f);
}

TEST_F(OptionsTest, SoundOffSilencesEverySoundAndSwapsTheTwoButtons) {
    start();
    menu->closeSound();
    // The sources are checked one by one against their records, so unmuting must bring back each
    // record's own volume and not one common value.
    for (const Sound& s : AudioManager::instance->sounds)
        EXPECT_FLOAT_EQ(s.source->volume, 0.0f) << s.name;
    EXPECT_FALSE(menu->closeSoundButton->activeSelf());
    EXPECT_TRUE(menu->openSoundButton->activeSelf());
    menu->openSound();
    for (const Sound& s : AudioManager::instance->sounds)
        EXPECT_FLOAT_EQ(s.source->volume, s.volume) << s.name;
    EXPECT_TRUE(menu->closeSoundButton->activeSelf());
    EXPECT_FALSE(menu->openSoundButton->activeSelf());
}

TEST_F(OptionsTest, ResetZeroesGoldAndLevelButKeepsTheGlobalLevelFile) {
    // Written before start(), because the game data picks up the saved gold when the scene starts.
    SaveSystem::saveGold(75);
    SaveSystem::saveGlobalLevel(7);
    start();
    ASSERT_EQ(GameData::instance->totalGold, 75);
    menu->restartData();
    EXPECT_EQ(SaveSystem::LoadGold(), 0);
    EXPECT_EQ(SaveSystem::LoadLevelIndex(), 0);
    // The file keeps 7 while the same index in memory drops to 0, so the two differ after a reset.
    EXPECT_EQ(SaveSystem::LoadGlobalLevelIndex(), 7);
    EXPECT_EQ(GameData::instance->gloabalLevelIndex, 0);
    // The reset also loads a scene; the coin label read below belongs to the scene that is live
    // after this frame.
    t.frames(1);
    EXPECT_EQ(t->scenes().activeBuildIndex(), 0); // the saved level 0 is the title shown
    EXPECT_EQ(object("Coin number").getComponent<platform::Text>()->text, "0");
}

TEST_F(OptionsTest, RestartLoadsTheSavedLevel) {
    start();
    // Set in memory only, with no save written here. Index 2 differs from the current 0, so a load
    // that did not happen would show.
    GameData::instance->levelIndex = 2;
    menu->restartLevel();
    t.frames(1);
    EXPECT_EQ(t->scenes().activeBuildIndex(), 2);
}

} // namespace
