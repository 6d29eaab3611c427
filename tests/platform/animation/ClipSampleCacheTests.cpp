#include "support/TestEngine.hpp"

#include "platform/animation/Animation.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationModule.hpp"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestEngine;

namespace {

// Bends the clip it is told about when the clip's event reaches it: code run by an event in the
// middle of the players' walk.
class ClipBender : public Component {
public:
    AnimationClip* clip = nullptr;
    void Bend() {
        if (!clip) return;
        for (Keyframe<Vec3>& k : clip->tracks[0].position)
            k.value *= 3.0f;
        clip->tracks[0].prepare();
    }
    static void reflect(TypeBuilder<ClipBender>& t) { t.op("Bend", &ClipBender::Bend); }
};

std::unique_ptr<AnimationClip> swing(float amount, bool armFirst) {
    auto clip = std::make_unique<AnimationClip>();
    clip->length = 0.5f;
    clip->loop = true;
    ClipTrack body;
    body.path = "Body";
    body.interpolation = KeyInterpolation::Smooth;
    body.position = {{0, Vec3(0)}, {0.2f, Vec3(0, amount, 0.1f)}, {0.5f, Vec3(0)}};
    body.rotation = {{0, math::fromEuler({0, 0, 0})}, {0.5f, math::fromEuler({0, amount * 40, 0})}};
    ClipTrack arm;
    arm.path = "Body/Arm";
    arm.interpolation = KeyInterpolation::Smooth;
    arm.rotation = {{0, math::fromEuler({-amount * 30, 0, 0})},
                    {0.25f, math::fromEuler({amount * 30, 5, 0})},
                    {0.5f, math::fromEuler({-amount * 30, 0, 0})}};
    arm.scale = {{0, Vec3(1)}, {0.5f, Vec3(amount)}};
    // The second clip lists its tracks the other way round, so track and target order differ.
    if (armFirst)
        clip->tracks = {arm, body};
    else
        clip->tracks = {body, arm};
    for (ClipTrack& t : clip->tracks)
        t.prepare();
    return clip;
}

class ClipSampleCacheTest : public ::testing::Test {
protected:
    ClipSampleCacheTest() {
        installAnimation(t.engine());
        t->registry().component<ClipBender>("ClipBender");
        walk = static_cast<AnimationClip*>(&t->assets().add("test/walk", swing(1, false)));
        wave = static_cast<AnimationClip*>(&t->assets().add("test/wave", swing(2, true)));
    }
    Animation& walker(const char* clip) {
        GameObject& root = t->createObject("Walker");
        GameObject& body = t->createObject("Body", &root.transform());
        t->createObject("Arm", &body.transform());
        Animation& a = root.addComponent<Animation>();
        a.clips = {{"Walk", walk}, {"Wave", wave}};
        a.clip = clip;
        players.push_back(&a);
        return a;
    }
    // Each channel as sampling the playing clip alone at the player's time gives it, to the bit.
    static void expectPoseOfItsOwnTime(Animation& a) {
        const AnimationClip& clip = *a.getClip(a.playingClip());
        const float time = clip.localTime(a.time());
        for (const ClipTrack& track : clip.tracks) {
            const Transform& tr = *a.transform().find(track.path);
            if (!track.position.empty()) {
                EXPECT_EQ(tr.localPosition(), track.samplePosition(time)) << track.path;
            }
            if (!track.rotation.empty()) {
                EXPECT_EQ(tr.localRotation(), glm::normalize(track.sampleRotation(time))) << track.path;
            }
            if (!track.scale.empty()) {
                EXPECT_EQ(tr.localScale(), track.sampleScale(time)) << track.path;
            }
        }
    }
    TestEngine t;
    AnimationClip* walk = nullptr;
    AnimationClip* wave = nullptr;
    std::vector<Animation*> players;
};

} // namespace

// Groups of copies start together and play in step; others start a frame apart, more of them than
// one walk keeps values for, and some play the other clip at the same times.
TEST_F(ClipSampleCacheTest, PlayersInStepAndApartPoseAsTheirOwnClipAndTimeSay) {
    for (int frame = 0; frame < 80; ++frame) {
        walker("Walk");
        if (frame % 10 == 0) {
            walker("Walk");
            walker("Wave");
            walker("Wave");
        }
        t.frames(1);
    }
    t.frames(1);
    for (Animation* a : players) {
        ASSERT_TRUE(a->isPlaying());
        expectPoseOfItsOwnTime(*a);
    }
}

TEST_F(ClipSampleCacheTest, AClipAnEventEditsMidWalkIsSampledAfresh) {
    walk->events = {{0.0f, "Bend", nullptr}};
    Animation& first = walker("Walk");
    first.gameObject().addComponent<ClipBender>().clip = walk;
    Animation& second = walker("Walk");
    second.gameObject().addComponent<ClipBender>();
    t.frames(1);
    ASSERT_TRUE(second.isPlaying());
    ASSERT_EQ(first.time(), second.time());
    // The first player's event bent the clip after it had posed; the second, in step, posed after.
    expectPoseOfItsOwnTime(second);
    t.frames(1);
    expectPoseOfItsOwnTime(first);
    expectPoseOfItsOwnTime(second);
}
