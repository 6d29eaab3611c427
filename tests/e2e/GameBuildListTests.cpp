// The game's build list as a whole: stackrun --check finds nothing wrong, the scenes sit at the
// indices the level flow relies on, and every sound the game plays has a real clip in the title's
// audio manager.
#include "e2e/GameSession.hpp"
#include "support/ChildProgram.hpp"

#include "game/flow/GameData.hpp"
#include "game/flow/levelManager.hpp"
#include "game/meta/AudioManager.hpp"
#include "platform/audio/AudioClip.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using game_e2e::GameSession;

using testing_support::runCommand;

// Runs the built program as a child process, with a fresh data folder so that nothing left by an
// earlier run can sway the result.
TEST(GameBuildList, StackrunCheckFindsNoErrorInAnyScene) {
    const std::string program = std::string(STACKRUN_BINARY_DIR) + "/apps/stackrun";
    ASSERT_TRUE(std::filesystem::exists(program)) << "build the stackrun program first: " << program;
    const std::string dir = testing_support::freshTempDir("game_check");
    int status = 0;
    // The inner quotes keep paths with spaces whole, and 2>&1 folds the error stream into out, so
    // a failed check prints its messages.
    const std::string out = runCommand("'" + program + "' --check --data-dir '" + dir + "' 2>&1", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("the build list game/build.json has no errors"), std::string::npos) << out;
}

TEST(GameBuildList, TheScenesSitWhereTheLevelFlowLooksForThem) {
    GameSession s;
    const auto& list = s.engine().scenes().buildList();
    // A list of another length stops the test here, because the indexing below is unchecked.
    ASSERT_EQ(list.size(), 15u);
    EXPECT_EQ(list[0], "game/scenes/title.json");
    EXPECT_EQ(list[levelManager::kFirstLevelIndex], "game/scenes/tutorial.json");
    EXPECT_EQ(list[13], "game/scenes/finale.json");
    EXPECT_EQ(list[levelManager::kShopIndex], "game/scenes/shop.json");
}

TEST(GameBuildList, TheTitleHoldsTheGameDataAndPlaysEverySoundWithARealClip) {
    GameSession s;
    s.launch();
    s.frames(2);
    ASSERT_NE(GameData::instance.get(), nullptr);
    ASSERT_NE(AudioManager::instance.get(), nullptr);
    EXPECT_NE(s.engine().find("Coin number"), nullptr);
    const char* names[] = {"Main Theme", "dugme",      "blok koyma", "kargo firlatma",
                           "coin",       "lagim sesi", "block"};
    for (const char* name : names) {
        const Sound* found = nullptr;
        // Bound by reference, because found keeps the element's address after the loop; a copy
        // would leave it dangling. With duplicate names the first entry is the one examined.
        for (const Sound& sound : AudioManager::instance->sounds)
            if (sound.name == name) {
                found = &sound;
                break;
            }
        ASSERT_NE(found, nullptr) << name;
        ASSERT_TRUE(found->clip) << name;
        // A clip that is present but next to empty fails as well.
        EXPECT_GT(found->clip->length(), 0.02f) << name;
        EXPECT_GT(found->volume, 0.0f) << name;
    }
    // This goes by position, not by name, so the theme has to stay first in the list. The lookups
    // above have already shown that the list isn't empty.
    EXPECT_TRUE(AudioManager::instance->sounds.front().source->isPlaying()) << "the main theme starts";
}

} // namespace
