/*
 * Plays clips by name through the Animation component and checks the pose they leave on scene
 * objects. The fixture loads one scene, sets the frame step to 0.125 s and keeps pointers to the
 * animated object, its player and its body; the tests then alternate calls on the player with
 * t.frames(n) and read positions and scales. A play or crossFade call shows in the pose after the
 * next frame. Copies made with instantiate check that players share neither targets, clip lists
 * after a change, nor playing state.
 */
#include "support/TestEngine.hpp"

#include "platform/animation/Animation.hpp"
#include "platform/animation/AnimationModule.hpp"
#include "platform/animation/AnimationSystem.hpp"
#include "platform/core/SceneLoader.hpp"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestEngine;

namespace {

class LegacyAnimationTest : public ::testing::Test {
protected:
    // The module is installed before the scene is loaded, since the scene's objects use its
    // Animation component. Load errors are reported with non-fatal checks because gtest's ASSERT
    // macros cannot be used in a constructor; a failed load can thus leave the pointers null.
    LegacyAnimationTest() : t(testing_support::fixturesDir()) {
        installAnimation(t.engine());
        // 0.125 has an exact binary form, so times add up without rounding: 3 frames are exactly
        // 0.375 s.
        t.runner().setStepLength(0.125f);
        std::vector<LoadError> errors;
        EXPECT_TRUE(SceneLoader::loadScene(t.engine(), "animation/legacy_scene.json", errors));
        for (const LoadError& e : errors)
            ADD_FAILURE() << e.text();
        member = t->find("Member");
        anim = member ? member->getComponent<Animation>() : nullptr;
        body = t->find("Body");
    }
    float bodyX() const { return body->transform().localPosition().x; }
    float bodyY() const { return body->transform().localPosition().y; }
    // Returns void because the ASSERT macros in it need that. A fatal failure leaves this helper
    // but not the test that called it, so callers run it as their last step.
    void expectANewCopyStartsFresh();

    TestEngine t;
    // The raw pointers below refer to objects owned by the engine in t and are valid while those
    // objects live in its scene.
    GameObject* member = nullptr;
    Animation* anim = nullptr;
    GameObject* body = nullptr;
};

} // namespace

// The run clip moves the body one unit a second along x, so x doubles as the time played.
TEST_F(LegacyAnimationTest, PlaysItsDefaultClipWhenTheSceneStarts) {
    ASSERT_TRUE(anim);
    EXPECT_EQ(anim->clips.size(), 3u);
    EXPECT_EQ(anim->clips[2].name, "idle") << "a bare path is named after its file";
    t.frames(3); // start hook, then 0.375 s of "RunLegacy"
    EXPECT_TRUE(anim->isPlaying("RunLegacy"));
    EXPECT_FLOAT_EQ(bodyX(), 0.375f);
}

TEST_F(LegacyAnimationTest, PlayingByName) {
    LogCapture log;
    t.frames(2);
    EXPECT_FALSE(anim->play("SwimLegacy"));
    // Asked twice on purpose: the warning for an unknown name is given once, so the count below
    // stays at 1.
    EXPECT_FALSE(anim->play("SwimLegacy"));
    EXPECT_EQ(log.count("has no clip \"SwimLegacy\""), 1);
    EXPECT_TRUE(anim->isPlaying("RunLegacy")) << "an unknown name leaves the playing clip alone";

    EXPECT_TRUE(anim->play("RunLegacy"));
    // Two frames of 0.125 s have passed; starting over would have put the time back to 0.
    EXPECT_FLOAT_EQ(anim->time(), 0.25f) << "playing what already plays carries on";

    EXPECT_TRUE(anim->play("JumpLegacy"));
    EXPECT_FALSE(anim->isPlaying("RunLegacy"));
    t.frames(1);
    EXPECT_FLOAT_EQ(bodyY(), 1.0f) << "a newly played clip starts from its beginning";
    // With the frame above this makes 4 * 0.125 = 0.5 s, exactly the clip's length, so reaching
    // the end must already count as finished.
    t.frames(3); // past the 0.5 s end of a clip that does not loop
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->playingClip(), "");
    EXPECT_FLOAT_EQ(bodyY(), 0.0f) << "holds its last pose";
    EXPECT_TRUE(anim->play("JumpLegacy"));
    t.frames(1);
    EXPECT_FLOAT_EQ(bodyY(), 1.0f) << "a finished clip plays again from its start";

    // Stopped one frame into the jump, where y is 1. The next two frames would have moved the body
    // on if the clip still played.
    anim->stop();
    t.frames(2);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(bodyY(), 1.0f) << "stopping keeps the pose";
}

TEST_F(LegacyAnimationTest, CrossFadeBlendsFromTheClipThatPlayed) {
    // Set before the first frame, so the start hook does not start the default clip in place of
    // "idle".
    anim->playAutomatically = false;
    ASSERT_TRUE(anim->play("idle"));
    t.frames(1);
    // The fade lasts four frames. After two, the run weighs 0.5 and stands at x 0.25, idle adds 0,
    // so x is 0.125; after four it weighs 1 and x is 0.5.
    ASSERT_TRUE(anim->crossFade("RunLegacy", 0.5f));
    t.frames(2); // 0.25 s in: run is at x 0.25 and weighs half
    EXPECT_FLOAT_EQ(bodyX(), 0.125f);
    t.frames(2);
    EXPECT_FLOAT_EQ(bodyX(), 0.5f);
    EXPECT_TRUE(anim->isPlaying("RunLegacy"));
}

TEST_F(LegacyAnimationTest, SpawnedCopiesPlayOnTheirOwn) {
    t.frames(2);
    GameObject& copy = t->instantiate(*member);
    Animation* other = copy.getComponent<Animation>();
    ASSERT_TRUE(other);
    // Lets the copy's start hook run first, so the default clip it starts cannot replace the jump
    // asked for next.
    t.frames(1);
    ASSERT_TRUE(other->play("JumpLegacy"));
    t.frames(1);
    EXPECT_TRUE(anim->isPlaying("RunLegacy"));
    EXPECT_FLOAT_EQ(copy.transform().find("Body")->localPosition().y, 1.0f);
    EXPECT_FLOAT_EQ(bodyY(), 0.0f);
}

TEST_F(LegacyAnimationTest, ACopysClipListIsItsOwnOnceEitherSideChangesIt) {
    t.frames(2);
    Animation* copy = t->instantiate(*member).getComponent<Animation>();
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->clips.size(), 3u);
    // Equal begin() pointers show that copying the player did not copy the list.
    EXPECT_EQ(copy->clips.begin(), anim->clips.begin()) << "one list while neither changes it";
    AssetRef<AnimationClip> jump;
    for (const NamedClip& c : anim->clips)
        if (c.name == "JumpLegacy") jump = c.clip;
    // edit() gives write access and must split the list from the original's first; otherwise the
    // rename would show in anim as well.
    copy->clips.edit()[0].name = "Sprint";
    copy->clips.push_back({"Leap", jump});
    EXPECT_EQ(anim->clips[0].name, "RunLegacy");
    EXPECT_EQ(anim->clips.size(), 3u);
    EXPECT_EQ(copy->getClip("Leap"), jump.get());
    EXPECT_TRUE(copy->play("Sprint"));
    EXPECT_FALSE(copy->play("RunLegacy")) << "renamed in the copy only";
    // The change now comes from the other side: the copy keeps its 3 clips plus "Leap", and goes
    // on playing "Sprint".
    anim->clips.clear();
    EXPECT_EQ(copy->clips.size(), 4u);
    EXPECT_FALSE(anim->play("JumpLegacy"));
    t.frames(1);
    EXPECT_TRUE(copy->isPlaying("Sprint"));
}

TEST_F(LegacyAnimationTest, ChannelsOnlyAnotherClipAnimatesAreLeftAsCodeSetThem) {
    t.frames(2);
    Transform& arm = *body->transform().find("Arm");
    arm.setLocalScale({3, 3, 3}); // only the jump animates the arm's scale
    t.frames(2);
    EXPECT_TRUE(anim->isPlaying("RunLegacy"));
    EXPECT_EQ(arm.localScale(), Vec3(3));
    EXPECT_FLOAT_EQ(bodyX(), 0.5f);
    ASSERT_TRUE(anim->play("JumpLegacy"));
    t.frames(1);
    EXPECT_EQ(arm.localScale(), Vec3(2));
    // The fade takes two frames, so one frame gives each side half. The scale of 4 is set after
    // the call and before that frame, and it still counts as the run's side: (2 + 4) / 2 = 3.
    ASSERT_TRUE(anim->crossFade("RunLegacy", 0.25f));
    arm.setLocalScale({4, 4, 4});
    t.frames(1);
    // Half way through the fade from the jump (scale 2) to the run (the scale as it stands).
    EXPECT_EQ(arm.localScale(), Vec3(3));
}

// A copy's player may start on working state a removed copy left behind, or on state made ahead
// for a crowd: either way it must start as a new player, bound to its own objects.
void LegacyAnimationTest::expectANewCopyStartsFresh() {
    // Opened here, so it counts the new player's warnings. Had the record of names already warned
    // about survived in reused state, the count would be 0 and not 1.
    LogCapture log;
    GameObject& copy = t->instantiate(*member);
    Animation* other = copy.getComponent<Animation>();
    Transform* copyBody = copy.transform().find("Body");
    ASSERT_TRUE(other && copyBody);
    t.frames(3); // start hook, then 0.375 s of "RunLegacy", as for the scene's own player
    EXPECT_TRUE(other->isPlaying("RunLegacy")) << "no clip carried over from the old state";
    EXPECT_FLOAT_EQ(copyBody->localPosition().x, 0.375f) << "the copy animates its own body";
    EXPECT_TRUE(anim->isPlaying("RunLegacy")) << "the original plays on undisturbed";
    EXPECT_FALSE(other->play("SwimLegacy"));
    EXPECT_EQ(log.count("has no clip \"SwimLegacy\""), 1) << "warnings are the new player's own";
    ASSERT_TRUE(other->play("JumpLegacy"));
    t.frames(1);
    EXPECT_FLOAT_EQ(copyBody->localPosition().y, 1.0f);
}

TEST_F(LegacyAnimationTest, ACopyStartsFreshOnStateARemovedCopyLeft) {
    t.frames(2);
    GameObject& gone = t->instantiate(*member);
    t.frames(1);
    Animation* goneAnim = gone.getComponent<Animation>();
    {
        // The inner scope ends this capture before the helper opens its own. The failed play
        // leaves a warned-about name in the state that the next copy must not inherit.
        LogCapture log;
        EXPECT_FALSE(goneAnim->play("SwimLegacy"));
    }
    // Leaves the copy in the middle of another clip when it is destroyed, so a leftover clip or
    // time would show in the next copy.
    ASSERT_TRUE(goneAnim->play("JumpLegacy"));
    t.frames(1);
    // The frame after this lets the removal take effect before a new copy is made; gone and
    // goneAnim must not be used from here on.
    t->destroy(gone);
    t.frames(1);
    expectANewCopyStartsFresh();
}

TEST_F(LegacyAnimationTest, ACopyStartsFreshOnStateMadeAhead) {
    auto* system = t->subsystem<AnimationSystem>();
    ASSERT_TRUE(system);
    t.frames(2);
    // Made from a player that is already 0.25 s into its clip, so the state made ahead must not
    // take over that progress.
    system->reserveRuntimes(*anim, 3);
    expectANewCopyStartsFresh();
}
