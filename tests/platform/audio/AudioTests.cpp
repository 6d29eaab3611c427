/*
 * Tests sound playback from two sides. The NullAudioTest cases use a back end that makes no sound
 * but records each play, so voices, volumes, pitches and times can be compared exactly while the
 * engine's clock is stepped by hand. The mixer test repeats the main behaviour against SDL_mixer
 * and inspects its channels and chunks directly. Between them, the resampler that gives a clip
 * another pitch is checked on a generated tone.
 */
#include "support/TestEngine.hpp"

#include "platform/audio/AudioModule.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/NullAudioBackend.hpp"
#include "platform/audio/PitchResampler.hpp"
#include "platform/core/SceneLoader.hpp"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace platform;
using testing_support::TestEngine;

namespace {

class NullAudioTest : public ::testing::Test {
protected:
    // The engine reads its assets from the fixtures folder, which the clip paths below are
    // relative to. The true option picks the recording back end, and audio has to be installed
    // before the subsystem can be looked up.
    NullAudioTest() : t(testing_support::fixturesDir()) {
        installAudio(t.engine(), AudioOptions{true});
        audio = t->subsystem<AudioSystem>();
        rec = audio->recorder();
    }
    AudioSource& source(const std::string& name, const char* clip = "audio/beep.wav") {
        AudioSource& s = t->createObject(name).addComponent<AudioSource>();
        s.clip = t->assets().load<AudioClip>(clip);
        return s;
    }
    TestEngine t;
    AudioSystem* audio = nullptr;
    NullAudioBackend* rec = nullptr;
};

TEST_F(NullAudioTest, PlayingTwiceRestartsTheSameSource) {
    ASSERT_NE(rec, nullptr);
    AudioSource& coin = source("Coin");
    AudioSource& other = source("Other");
    ASSERT_TRUE(coin.clip);
    EXPECT_NEAR(coin.clip->length(), 0.1f, 1e-4f);
    coin.play();
    t.frames(3); // 0.05 s
    EXPECT_TRUE(coin.isPlaying());
    EXPECT_NEAR(coin.time(), 0.05f, 1e-3f);
    coin.play();
    EXPECT_NEAR(coin.time(), 0.0f, 1e-6f) << "the second play starts from the beginning";
    other.play();
    // The list keeps the order of the calls: Coin, Coin again, then Other. The first two lie three
    // frames of 1/60 s apart, which is the 0.05 s checked below.
    const auto plays = rec->playsOf("audio/beep.wav");
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].voice, plays[1].voice) << "the same source, on the same voice";
    EXPECT_NE(plays[2].voice, plays[0].voice);
    EXPECT_EQ(plays[1].source, "Coin");
    EXPECT_NEAR(plays[1].time - plays[0].time, 0.05, 1e-6);

    t.frames(5); // 0.083 s after the restart: still going
    EXPECT_TRUE(coin.isPlaying());
    t.frames(2); // 0.117 s: the 0.1 s clip is over
    EXPECT_FALSE(coin.isPlaying());
    EXPECT_EQ(coin.time(), 0);
}

TEST_F(NullAudioTest, MutedSourcePlaysAtVolumeZero) {
    struct Case {
        float volume;
        bool mute;
        float heard;
    };
    // Each case gets a new source, so no setting carries over. A volume of 1.5 is heard as 1 and
    // -1 as 0, while mute gives 0 whatever the volume.
    for (const Case& k :
         std::vector<Case>{{0.7f, false, 0.7f}, {0.7f, true, 0}, {1.5f, false, 1}, {-1, false, 0}}) {
        AudioSource& s = source("Sound");
        s.volume = k.volume;
        s.mute = k.mute;
        s.play();
        EXPECT_EQ(rec->plays().back().volume, k.heard) << k.volume << (k.mute ? " muted" : "");
    }

    // The music keeps playing while sound is switched off and on.
    AudioSource& music = source("Music", "audio/beep.ogg");
    music.loop = true;
    music.volume = 0.6f;
    music.play();
    music.volume = 0;
    // A frame is run after each change of volume and before the voice is read, since the check is
    // about a sound that is already playing and not about a new play.
    t.frames(1);
    EXPECT_EQ(rec->voiceVolume(music.voice()), 0) << "a volume change reaches the playing sound";
    music.volume = 0.6f;
    t.frames(1);
    EXPECT_EQ(rec->voiceVolume(music.voice()), 0.6f);
    // One second is four lengths of this 0.25 s clip. With the two frames run above, 62/60 s have
    // passed, which wraps to about 0.033 s, clear of both ends of the range checked below.
    t.seconds(1);
    EXPECT_TRUE(music.isPlaying()) << "a looping clip never ends";
    EXPECT_GT(music.time(), 0.0f);
    EXPECT_LT(music.time(), 0.25f);
    music.stop();
    EXPECT_FALSE(music.isPlaying());
}

TEST_F(NullAudioTest, SceneSourcesPlayOnAwakeAndStopWhenDisabled) {
    std::vector<LoadError> errors;
    ASSERT_TRUE(SceneLoader::loadScene(t.engine(), "audio/source_scene.json", errors))
        << (errors.empty() ? "" : errors.front().text());
    ASSERT_EQ(rec->plays().size(), 1u) << "only the source with playOnAwake plays";
    const PlayRecord& p = rec->plays().front();
    EXPECT_EQ(p.clip, "audio/beep.ogg");
    EXPECT_EQ(p.volume, 0.4f);
    EXPECT_EQ(p.pitch, 1.5f);
    EXPECT_TRUE(p.loop);
    AudioSource* music = t->find("Music")->getComponent<AudioSource>();
    EXPECT_NEAR(music->clip->length(), 0.25f, 1e-3f);
    EXPECT_TRUE(music->isPlaying());
    // Deactivating the object stops the sound, and activating it adds a second play to the record,
    // so playOnAwake acts on a later enabling as well as on the first.
    music->gameObject().setActive(false);
    EXPECT_FALSE(music->isPlaying());
    music->gameObject().setActive(true);
    EXPECT_EQ(rec->plays().size(), 2u) << "enabled again, it plays again";

    AudioSource& high = t->createObject("High").addComponent<AudioSource>();
    high.clip = music->clip;
    high.pitch = 50;
    high.play();
    EXPECT_EQ(rec->plays().back().pitch, 10) << "pitch is clamped";
}

TEST_F(NullAudioTest, UnreadableClipsAreRefusedWithTheReason) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"audio/broken.wav", "not a WAV or OGG file"},
        {"audio/missing.wav", "file not found"},
        {"../outside.wav", "not a path under assets/"},
    };
    for (const auto& [path, reason] : cases) {
        // A new list for each path makes sure that the first error belongs to this path and not to
        // an earlier one.
        std::vector<LoadError> errors;
        EXPECT_EQ(t->assets().load(path, typeid(AudioClip), errors), nullptr) << path;
        // Calling front() on an empty vector is undefined, so a missing error has to end the test
        // here.
        ASSERT_FALSE(errors.empty()) << path;
        EXPECT_EQ(errors.front().file, path);
        EXPECT_NE(errors.front().message.find(reason), std::string::npos)
            << path << ": " << errors.front().message;
    }
    AudioSource& s = t->createObject("No clip").addComponent<AudioSource>();
    s.play();
    EXPECT_TRUE(rec->plays().empty()) << "a source without a clip plays nothing";
}

TEST_F(NullAudioTest, TheRecordOfPlaysStaysBoundedAndKeepsTheRecentOnes) {
    AudioSource& s = source("Looper");
    // Several times the kept amount forces old plays to be dropped more than once, and the extra
    // 17 makes the run end away from a whole multiple of it.
    const std::size_t total = NullAudioBackend::kPlaysKept * 5 + 17;
    std::size_t mostKept = 0;
    for (std::size_t i = 0; i < total; ++i) {
        s.pitch = 1.0f + static_cast<float>(i % 7) * 0.1f; // tells the plays apart
        s.play();
        // The size is sampled after each play because the record may shrink when old entries are
        // dropped, so its final size alone would not show the peak. The count of plays, in
        // contrast, includes the dropped ones.
        mostKept = std::max(mostKept, rec->plays().size());
    }
    EXPECT_EQ(rec->playCount(), total);
    EXPECT_LE(mostKept, 2 * NullAudioBackend::kPlaysKept) << "a long headless run keeps bounded memory";
    ASSERT_GE(rec->plays().size(), NullAudioBackend::kPlaysKept);
    // The newest plays are all there, in order.
    const auto& plays = rec->plays();
    // Walks back from the newest play: k = 0 compares the last entry with i = total - 1. The pitch
    // is rebuilt from i by the formula used when playing, so a lost or swapped neighbour shows up
    // as a different pitch.
    for (std::size_t k = 0; k < NullAudioBackend::kPlaysKept; ++k) {
        const std::size_t i = total - 1 - k;
        EXPECT_FLOAT_EQ(plays[plays.size() - 1 - k].pitch, 1.0f + static_cast<float>(i % 7) * 0.1f) << k;
    }
    rec->clearPlays();
    EXPECT_TRUE(rec->plays().empty());
    EXPECT_EQ(rec->playCount(), 0u);
}

// Counts sign changes, with zero taken as positive. In interleaved stereo with equal channels the
// two values of a frame never differ in sign, so each crossing counts once. Empty or one-value
// input gives 0.
int zeroCrossings(const std::vector<std::int16_t>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

TEST(PitchResampler, HigherPitchIsShorterAndHigher) {
    // One second of a 100 Hz tone at 8000 samples a second, in stereo.
    std::vector<std::int16_t> tone;
    for (int i = 0; i < 8000; ++i) {
        const auto v =
            static_cast<std::int16_t>(std::lround(10000 * std::sin(2 * math::kPi * 100 * i / 8000.0)));
        tone.push_back(v);
        tone.push_back(v);
    }
    const int baseCrossings = zeroCrossings(tone);
    for (const float pitch : {2.0f, 0.5f, 1.25f}) {
        const auto out = resamplePcm16(tone, 2, pitch);
        // The size counts values, two for each stereo frame: pitch 2 gives 4000 frames and 8000
        // values, pitch 0.5 gives 16000 frames and 32000 values.
        EXPECT_EQ(out.size(), 2 * static_cast<std::size_t>(std::floor(8000 / pitch))) << pitch;
        // The same cycles in 1/pitch of the time: crossings per sample grow by the pitch.
        const double perSample = static_cast<double>(zeroCrossings(out)) / static_cast<double>(out.size());
        // At pitch 2 about the same number of crossings falls in 8000 values instead of 16000, so
        // the ratio is near 2. The 2 % margin allows for a crossing gained or lost at the ends.
        EXPECT_NEAR(perSample / (static_cast<double>(baseCrossings) / tone.size()), pitch, 0.02 * pitch)
            << pitch;
        for (std::size_t i = 0; i + 1 < out.size(); i += 2)
            ASSERT_EQ(out[i], out[i + 1]) << "channels stay together";
    }
    // Pitch 0 would mean a division by zero in the output length, so it has to give an empty
    // result.
    EXPECT_TRUE(resamplePcm16(tone, 2, 0).empty());
}

TEST(MixerAudio, RealBackEndRestartsOnOneChannelAndHonoursPitchAndMute) {
    // Must run before audio is installed, which opens the device. The last argument, 0, keeps a
    // driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    TestEngine t(testing_support::fixturesDir());
    installAudio(t.engine(), AudioOptions{false});
    AudioSystem& audio = *t->subsystem<AudioSystem>();
    ASSERT_TRUE(audio.real()) << "the dummy driver gives a working mixer";
    AudioSource& s = t->createObject("Coin").addComponent<AudioSource>();
    s.clip = t->assets().load<AudioClip>("audio/beep.wav");
    ASSERT_TRUE(s.clip);
    EXPECT_NEAR(s.clip->length(), 0.1f, 0.002f) << "the length of the clip once decoded for the device";
    AudioSource& ogg = t->createObject("Music").addComponent<AudioSource>();
    ogg.clip = t->assets().load<AudioClip>("audio/beep.ogg");
    ASSERT_TRUE(ogg.clip) << "OGG clips load through the mixer";

    s.play();
    // The source's voice serves as the mixer's channel number, so the chunk on that channel tells
    // which sample data the play used.
    const Mix_Chunk* normal = Mix_GetChunk(s.voice());
    s.play();
    EXPECT_EQ(Mix_Playing(-1), 1) << "the second play cut the first";
    EXPECT_TRUE(s.isPlaying());
    ASSERT_NE(normal, nullptr);

    s.pitch = 2;
    s.play();
    const Mix_Chunk* high = Mix_GetChunk(s.voice());
    ASSERT_NE(high, nullptr);
    EXPECT_NE(high, normal);
    // alen is a length in bytes, and both chunks have the device's format, so the ratio of bytes
    // is also the ratio of durations.
    EXPECT_NEAR(static_cast<double>(high->alen) / normal->alen, 0.5, 0.001)
        << "twice the pitch, half the length";
    s.play();
    EXPECT_EQ(Mix_GetChunk(s.voice()), high) << "the resampled copy is made once";

    // A volume of -1 asks SDL_mixer for the channel's current volume without changing it.
    EXPECT_EQ(Mix_Volume(s.voice(), -1), MIX_MAX_VOLUME);
    s.mute = true;
    t.frames(1);
    EXPECT_EQ(Mix_Volume(s.voice(), -1), 0) << "muting reaches the playing channel";
    s.stop();
    EXPECT_FALSE(s.isPlaying());
}

} // namespace
