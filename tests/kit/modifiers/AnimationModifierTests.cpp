// Locomotion and jump animation reaching every crowd member, legacy clips and state machines alike.

#include "ModifierFixture.hpp"

#include <gtest/gtest.h>

namespace kit_modifiers_tests {
namespace {

// Calling Initialize again must replace the receiver list, not extend it: with a pool of 6, six
// entries are left after the second call, not twelve.
TEST(GenericModifier, ReceiversCoverThePoolShownListFirstInListOrder) {
    ModifierFixture f(6, 0);
    const auto order = [&] {
        std::vector<GameObject*> out;
        for (GameObject* m : f.members(false))
            out.push_back(m);
        return out;
    };
    // A missing receiver becomes a null entry, so it fails the comparison instead of being
    // dereferenced.
    const auto receivers = [&] {
        std::vector<GameObject*> out;
        for (const auto& r : f.animation->EffectReceivers)
            out.push_back(r ? &r->gameObject() : nullptr);
        return out;
    };
    // Built by the Player on creation, when every member was still hidden.
    EXPECT_EQ(receivers(), order());
    EXPECT_TRUE(f.animation->enabled());
    f.t.frames(1);
    f.crowd->AddPopulation(2);
    f.animation->Initialize(*f.crowd);
    EXPECT_EQ(receivers(), order());
    ASSERT_EQ(f.animation->EffectReceivers.size(), 6u);
}

TEST(AnimationModifier, LocomotionAboveTwoTenthsRunsAndReachesHiddenMembersToo) {
    ModifierFixture f(5, 3);
    f.t.frames(1);
    // 0.2 still idles and 0.21 already runs, so the bound itself counts as idle. Neighbouring
    // cases expect different clips, so each one after the first has to make a real switch.
    const std::pair<float, const char*> cases[] = {
        {0.2f, "IdleLegacy"}, {0.21f, "RunLegacy"}, {0.0f, "IdleLegacy"}, {1.0f, "RunLegacy"}};
    for (const auto& [motion, clip] : cases) {
        f.animation->PlayLocomotion(motion);
        for (GameObject* m : f.members(false)) {
            EXPECT_EQ(m->getComponent<AnimationModifiable>()->_playingAnimationName, clip) << motion;
        }
        for (GameObject* m : f.members(true))
            EXPECT_EQ(ModifierFixture::level(*m, 0).getComponent<Animation>()->playingClip(), clip) << motion;
    }
}

TEST(AnimationModifier, JumpReachesOnlyShownMembersAndAShownAgainMemberResumesItsClip) {
    ModifierFixture f(4, 2);
    f.t.frames(1);
    // The run clip comes first so that the two hidden members hold a known name, which the jump
    // must leave alone.
    f.animation->PlayLocomotion(1);
    f.animation->Jump();
    for (GameObject* m : f.members(true))
        EXPECT_EQ(m->getComponent<AnimationModifiable>()->_playingAnimationName, "JumpLegacy");
    const auto hidden = f.crowd->HiddenPopulatedEntities();
    for (const auto& e : hidden)
        EXPECT_EQ(e->getComponent<AnimationModifiable>()->_playingAnimationName, "RunLegacy");

    // The member shown now missed the jump and must play the clip it remembered while hidden.
    // Reading back() relies on new members joining at the end of the shown list.
    f.crowd->AddPopulation(1);
    GameObject& back = f.crowd->ShownPopulatedEntities().back()->gameObject();
    EXPECT_EQ(ModifierFixture::level(back, 0).getComponent<Animation>()->playingClip(), "RunLegacy");
}

TEST(AnimatorModifier, MoveParameterOnEveryMemberAndJumpTriggerOnTheirAnimators) {
    ModifierFixture f(4, 2);
    f.t.frames(1);
    // The fixture sets both parameter names before it switches the runner on, and the hashes must
    // match them once the first frame has run.
    EXPECT_EQ(f.animator->_moveHash, Animator::stringToHash("move"));
    EXPECT_EQ(f.animator->_jumpHash, Animator::stringToHash("jump"));
    f.animator->PlayLocomotion(0.75f);
    for (GameObject* m : f.members(false)) {
        const auto* r = m->getComponent<AnimatorModifiable>();
        EXPECT_EQ(r->_moveHash, f.animator->_moveHash);
        EXPECT_FLOAT_EQ(r->_moveValue, 0.75f);
        EXPECT_FLOAT_EQ(ModifierFixture::level(*m, 0).getComponent<Animator>()->getFloat("move"), 0.75f);
    }
    f.animator->PlayJump();
    // The jump is a trigger, so the animators get one frame to change state before that state is
    // read.
    f.t.frames(1);
    for (GameObject* m : f.members(true))
        EXPECT_TRUE(
            ModifierFixture::level(*m, 0).getComponent<Animator>()->currentStateInfo().isName("Jump"));
}

} // namespace
} // namespace kit_modifiers_tests
