#include "support/TestEngine.hpp"

#include "platform/animation/Animation.hpp"
#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimationModule.hpp"
#include "platform/animation/Animator.hpp"
#include "platform/animation/AnimatorController.hpp"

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
        Animation& a = walker(root);
        a.clip = clip;
        players.push_back(&a);
        return a;
    }
    Animation& walker(GameObject& root) {
        Animation& a = root.addComponent<Animation>();
        a.clips = {{"Walk", walk}, {"Wave", wave}};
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

// The first of two players in step poses, then its event bends the clip: the second, posing after
// it in the same walk, must pose from the bent clip. Both kinds of player.
TEST_F(ClipSampleCacheTest, AClipAnEventEditsMidWalkIsSampledAfresh) {
    walk->events = {{0.0f, "Bend", nullptr}};
    AnimatorController* controller = nullptr;
    {
        auto c = std::make_unique<AnimatorController>();
        AnimatorLayer layer;
        layer.name = "Base Layer";
        AnimatorState state;
        state.name = "Walk";
        state.fullName = "Base Layer.Walk";
        state.nameHash = Animator::stringToHash(state.name);
        state.fullPathHash = Animator::stringToHash(state.fullName);
        state.clip = walk;
        layer.states.push_back(state);
        c->layers.push_back(layer);
        controller = static_cast<AnimatorController*>(&t->assets().add("test/controller", std::move(c)));
    }
    for (const bool animator : {false, true}) {
        SCOPED_TRACE(animator ? "animators" : "legacy players");
        walk->tracks[0].position = {{0, Vec3(0)}, {0.2f, Vec3(0, 1, 0.1f)}, {0.5f, Vec3(0)}};
        walk->tracks[0].prepare();
        Transform* bodies[2] = {};
        for (int i = 0; i < 2; ++i) {
            GameObject& root = t->createObject("Walker");
            GameObject& body = t->createObject("Body", &root.transform());
            t->createObject("Arm", &body.transform());
            bodies[i] = &body.transform();
            if (animator)
                root.addComponent<Animator>().controller = controller;
            else
                walker(root).clip = "Walk";
            root.addComponent<ClipBender>().clip = i == 0 ? walk : nullptr;
        }
        t.frames(1);
        const Vec3 unbent = bodies[0]->localPosition();
        const Vec3 bent = bodies[1]->localPosition();
        ASSERT_GT(unbent.y, 0.0f);
        EXPECT_NEAR(bent.y, 3 * unbent.y, 1e-5f);
        EXPECT_NEAR(bent.z, 3 * unbent.z, 1e-5f);
        t->destroy(*bodies[0]->gameObject().parent());
        t->destroy(*bodies[1]->gameObject().parent());
        t.frames(1);
    }
}
