/*
 * Loads a fixture scene into a test engine and checks the audio sources that the sound manager
 * makes from its records: how they start, restart, fall silent and survive a scene change. The
 * fixture takes the manager from its static slot after the first frame, and the tests reach a
 * source through the record with the same index. Engine time moves when a test asks for frames, so
 * playback positions can be compared exactly.
 */
#include "game/meta/AudioManager.hpp"

#include "support/TestEngine.hpp"

#include "game/Game.hpp"
#include "platform/app/Platform.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Engine.hpp"

#include <gtest/gtest.h>

namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::PlatformOptions options;
        options.services.dataDir = testing_support::freshTempDir("audio");
        platform::installPlatform(t.engine(), options);
        registerGame(t.engine());
        // One scene fills both build slots, so loading index 1 brings a second manager into an
        // engine that already has one.
        t->scenes().setBuildList({"game/meta/audio.json", "game/meta/audio.json"});
        ASSERT_TRUE(t->scenes().loadNow(0));
        t.frames(1);
        manager = AudioManager::instance.get();
        ASSERT_NE(manager, nullptr);
    }
    // Valid once the manager has given its records their sources; at() throws for an index beyond
    // the list.
    platform::AudioSource& source(std::size_t record) { return *manager->sounds.at(record).source; }

    testing_support::TestEngine t{testing_support::fixturesDir()};
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, EveryRecordGetsASourceOfItsOwnAndOnlyTheMusicLoops) {
    const auto sources = manager->gameObject().getComponents<platform::AudioSource>();
    ASSERT_EQ(sources.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(&source(i), sources[i]);
        EXPECT_EQ(source(i).clip, manager->sounds[i].clip);
        EXPECT_FLOAT_EQ(source(i).volume, manager->sounds[i].volume);
        EXPECT_FLOAT_EQ(source(i).pitch, manager->sounds[i].pitch);
        EXPECT_EQ(source(i).loop, i == 0);
        EXPECT_FALSE(source(i).isPlaying());
    }
}

TEST_F(AudioManagerTest, PlayStartsTheFirstRecordOfThatNameFromItsStart) {
    manager->Play("coin");
    // Three frames move the playback time above zero; without them the restart below could not
    // show as a smaller time.
    t.frames(3);
    EXPECT_TRUE(source(1).isPlaying());
    EXPECT_FALSE(source(2).isPlaying());
    const float before = source(1).time();
    EXPECT_GT(before, 0.0f);
    manager->Play("coin"); // the same source starts over
    EXPECT_LT(source(1).time(), before);
    // Neither a name in different case nor an unknown name may start another source. Record 1 is
    // left out of the loop because it is still playing.
    manager->Play("Coin");
    manager->Play("nothing");
    for (std::size_t i : {0u, 2u, 3u})
        EXPECT_FALSE(source(i).isPlaying());
}

TEST_F(AudioManagerTest, MutingSilencesEverySourceAndUnmutingRestoresEachRecordsVolume) {
    manager->Play(AudioManager::kMusicName);
    manager->closeSounds();
    // A sound started while muted must still run, just at volume zero, so unmuting need not start
    // it again.
    manager->Play("block");
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(source(i).effectiveVolume(), 0.0f);
    EXPECT_TRUE(source(3).isPlaying());
    manager->openSounds();
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(source(i).volume, manager->sounds[i].volume);
}

TEST_F(AudioManagerTest, ASecondManagerArrivingWithASceneRemovesItselfAndTheMusicPlaysOn) {
    manager->Play(AudioManager::kMusicName);
    manager->closeSounds();
    t->scenes().loadScene(1);
    // The load and the removal of the second manager both have to finish before the slot and the
    // object count are read.
    t.frames(3);
    EXPECT_EQ(AudioManager::instance.get(), manager);
    EXPECT_EQ(t->findObjectsOfType<AudioManager>().size(), 1u);
    EXPECT_TRUE(source(0).isPlaying());
    EXPECT_FLOAT_EQ(source(0).volume, 0.0f); // the mute state carries over
}

TEST_F(AudioManagerTest, PlaySoundFindsTheManagerThroughItsSlot) {
    AudioManager::playSound("block");
    EXPECT_TRUE(source(3).isPlaying());
}

} // namespace
