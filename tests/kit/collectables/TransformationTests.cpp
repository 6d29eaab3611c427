/*
 * Checks the two ways a member's level changes: an effect that goes through the crowd's modifier
 * and reaches all three members, and a trigger that sets just the member touching it.
 * LevelledCrowd builds a crowd whose members carry a modifiable and joins it to a modifier.
 */
#include "kit/CrowdScene.hpp"

#include "kit/collectables/TransformationEffect.hpp"
#include "kit/collectables/TransformationSingle.hpp"
#include "kit/modifiers/IntThreshold.hpp"
#include "kit/modifiers/TransformationModifiable.hpp"
#include "kit/modifiers/TransformationModifier.hpp"

namespace {

using namespace kit_test;
using Vantor::TransformationSingle;
using Vantor::CollectableEffects::TransformationEffect;
using Vantor::GenericModifiers::TransformationModifier;
using Vantor::Modifiables::TransformationModifiable;

/// A crowd of three levelled members with its transformation modifier, set up as a runner does.
struct LevelledCrowd {
    LevelledCrowd() {
        platform::GameObject& r = s.object("Runner", {0, 1, 0}, kRunnerLayer);
        crowd = &s.crowd(r, kLevelledMember, 5, 3);
        modifier = &r.addComponent<TransformationModifier>();
        // The thresholds are in place before Initialize is called; the tests then rely on a
        // highest level of 2.
        modifier->_transformationThreshold = s->assets().load<Vantor::DataAssets::IntThreshold>(kThresholds);
        modifier->Initialize(*crowd);
        s.frames(60);
    }
    int level(int member) {
        return CrowdScene::member(*crowd, member).getComponent<TransformationModifiable>()->_currentLevel;
    }

    CrowdScene s;
    CrowdManager* crowd = nullptr;
    TransformationModifier* modifier = nullptr;
};

TEST(TransformationEffect, StepsTheLevelOrAddsExperienceThroughTheModifier) {
    LevelledCrowd c;
    ASSERT_EQ(c.modifier->_maxLevel, 2);
    auto& effect = c.s->createObject("Gate").addComponent<TransformationEffect>();
    effect._useDirectTransformation = true;
    effect._levelAddAmount = 1;
    effect.ApplyEffect(*c.crowd);
    EXPECT_EQ(c.modifier->_currentLevel, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.level(i), 1);

    effect._useDirectTransformation = false;
    effect._experienceToAdd = 25; // 11 to 30 is level 2
    effect.ApplyEffect(*c.crowd);
    // The direct step to level 1 added no experience, so the total is exactly 25 and the new level
    // follows from that total.
    EXPECT_EQ(c.modifier->_currentExperience, 25);
    EXPECT_EQ(c.modifier->_currentLevel, 2);

    // A population without a modifier is left alone.
    CrowdManager& plain = c.s.crowd(c.s.object("Other", {5, 1, 0}), kAllyMember, 3, 2);
    effect.ApplyEffect(plain);
    EXPECT_EQ(CrowdScene::shown(plain), 2);
}

TEST(TransformationSingle, SetsTheLevelOfTheOneMemberPassingThrough) {
    LevelledCrowd c;
    platform::GameObject& o = c.s.triggerBox("Door", {20, 1, 0}, {1, 1, 1});
    auto& single = o.addComponent<TransformationSingle>();
    // The door stands at x = 20, away from the crowd, so this call is the only contact. Member 1
    // gets the default level of 1 and its neighbours keep 0.
    single.onTriggerEnter(*CrowdScene::member(*c.crowd, 1)._collider);
    EXPECT_EQ(c.level(0), 0);
    EXPECT_EQ(c.level(1), 1);
    EXPECT_EQ(c.level(2), 0);
    single.onTriggerEnter(*o.getComponent<platform::BoxCollider>()); // no modifiable: ignored
}

} // namespace
