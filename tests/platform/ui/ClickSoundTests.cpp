/*
 * Follows a scripted mouse click from the input layer through a button bound in a scene file to
 * the audio system. The audio side records the plays it is asked for, so the test reads clip,
 * volume and source from that record instead of listening.
 */
#include "UiFixture.hpp"

#include "platform/audio/AudioModule.hpp"
#include "platform/audio/AudioSystem.hpp"
#include "platform/audio/NullAudioBackend.hpp"

using namespace platform;
using ui_testing::UiTest;

namespace {

class ClickSoundTest : public UiTest {
protected:
    ClickSoundTest() : UiTest(testing_support::fixturesDir()) {
        installAudio(t.engine(), AudioOptions{true});
    }
};

TEST_F(ClickSoundTest, MouseClickOnAButtonPlaysTheSoundItIsBoundTo) {
    std::vector<LoadError> errors;
    ASSERT_TRUE(SceneLoader::loadScene(t.engine(), "ui/click_sound.json", errors))
        << (errors.empty() ? "" : errors.front().text());
    // Valid only because the fixture installed audio before this point. The reference stays in use
    // while frames run, so the later checks see new plays.
    const NullAudioBackend& rec = *t->subsystem<AudioSystem>()->recorder();
    const Vec2 onButton{540, 960 - 300 + 40}; // on the label, which passes the click to its button
    const Vec2 offButton{540, 960};

    input->script().press(nextFrame(), offButton);
    input->script().release(nextFrame() + 1, onButton);
    t.frames(3);
    EXPECT_TRUE(rec.plays().empty()) << "pressed off the button: no click";

    // A tap presses in one frame and releases in the next, so the two single frames below separate
    // the press from the click.
    input->script().tap(nextFrame(), onButton);
    t.frames(1);
    EXPECT_TRUE(rec.plays().empty()) << "the click comes with the release";
    t.frames(1);
    ASSERT_EQ(rec.plays().size(), 1u);
    EXPECT_EQ(rec.plays()[0].clip, "audio/beep.wav");
    EXPECT_EQ(rec.plays()[0].volume, 0.8f);
    EXPECT_EQ(rec.plays()[0].source, "Speaker");
}

} // namespace
