/*
 * Checks one monitor type in its two roles: a flag decides whether its label counts to the
 * modifier's level or to its experience. LevelScene builds the runner, crowd and modifier first
 * and the two monitors after them, since a monitor subscribes to its modifier on being enabled.
 * Changes come from the modifier's own methods or from raising its events directly, and each needs
 * about half a second to count through. The tests also watch the tween storage, and what becomes
 * of the subscriptions when the modifier is destroyed or exchanged.
 */
#include "kit/CrowdScene.hpp"

#include "kit/modifiers/IntThreshold.hpp"
#include "kit/modifiers/TransformationModifier.hpp"
#include "kit/screens/TransformationLevelMonitor.hpp"
#include "platform/tween/TweenManager.hpp"
#include "platform/ui/Text.hpp"

namespace {

using namespace kit_test;
using Vantor::GenericModifiers::TransformationModifier;
using Vantor::Monitors::TransformationLevelMonitor;

struct LevelScene {
    LevelScene() {
        platform::GameObject& r = s.object("Runner", {0, 1, 0}, kRunnerLayer);
        CrowdManager& crowd = s.crowd(r, kLevelledMember, 5, 3);
        modifier = &r.addComponent<TransformationModifier>();
        modifier->_transformationThreshold = s->assets().load<Vantor::DataAssets::IntThreshold>(kThresholds);
        modifier->Initialize(crowd);
        // The first pass builds the level monitor and the second the experience monitor, each with
        // its own label on its own object.
        for (bool experience : {false, true}) {
            platform::GameObject& o = s->createObject(experience ? "Experience" : "Level");
            o.setActive(false);
            auto& label = o.addComponent<platform::Text>();
            auto& m = o.addComponent<TransformationLevelMonitor>();
            m._transformationModifier = modifier;
            m._monitorText = &label;
            m._monitorExperience = experience;
            o.setActive(true);
            (experience ? experienceLabel : levelLabel) = &label;
            (experience ? experienceMonitor : levelMonitor) = &m;
        }
        // One frame takes the new components past their start before a test uses them.
        s.frames(1);
    }

    CrowdScene s;
    TransformationModifier* modifier = nullptr;
    platform::Text* levelLabel = nullptr;
    platform::Text* experienceLabel = nullptr;
    TransformationLevelMonitor* levelMonitor = nullptr;
    TransformationLevelMonitor* experienceMonitor = nullptr;
};

TEST(TransformationLevelMonitor, CountsToTheLevelOrTheExperience) {
    LevelScene l;
    l.modifier->TransformIndirectly(25);
    // A quarter of a second is midway through the count; the 0.3 s after it bring the total to
    // 0.55 s, past its end.
    l.s.seconds(0.25f);
    EXPECT_NE(l.experienceLabel->text, "25") << "still counting";
    l.s.seconds(0.3f);
    EXPECT_EQ(l.levelLabel->text, "2") << "levels are shown 0-based";
    EXPECT_EQ(l.experienceLabel->text, "25");
    // Only the level drops, from 2 to 1. The experience stays at 25, so that label must not move.
    l.modifier->DecreaseLevel();
    l.s.seconds(0.6f);
    EXPECT_EQ(l.levelLabel->text, "1");
    EXPECT_EQ(l.experienceLabel->text, "25");

    // Once settled, further counts run on the storage the earlier ones left behind.
    const auto& tweens = *l.s->subsystem<platform::TweenManager>();
    const int storage = tweens.storageCount();
    // These are the tweeners at rest in the pool. The same number after each further count means
    // that the one used was handed back.
    const int free = tweens.pooledTweeners();
    for (int experience : {3, 4}) {
        l.modifier->ExperienceChanged.raise(experience);
        l.s.seconds(0.6f);
        EXPECT_EQ(l.experienceLabel->text, std::to_string(experience));
        EXPECT_EQ(tweens.storageCount(), storage);
        EXPECT_EQ(tweens.pooledTweeners(), free);
    }
}

TEST(TransformationLevelMonitor, OutlivesItsRemovedModifierAndFollowsANewOne) {
    LevelScene l;
    l.modifier->LevelChanged.raise(1);
    l.s.seconds(0.6f);
    ASSERT_EQ(l.levelLabel->text, "1");
    l.s->destroy(*l.modifier);
    l.s.frames(1);
    // Switching off ends a subscription to a modifier that no longer exists, and switching on
    // finds none to subscribe to. Neither may touch the destroyed one.
    l.levelMonitor->setEnabled(false);
    l.experienceMonitor->setEnabled(false);
    l.levelMonitor->setEnabled(true);
    l.s.seconds(0.6f);
    EXPECT_FALSE(l.levelMonitor->_transformationModifier);
    EXPECT_EQ(l.levelLabel->text, "1") << "the last value stays up";

    // Re-enabled at a new modifier, the monitor counts for it alone.
    auto& replacement = l.s.object("Replacement", {0, 1, 0}).addComponent<TransformationModifier>();
    l.s.frames(1); // past its start
    l.levelMonitor->setEnabled(false);
    // The field is exchanged while the monitor is off, because enabling is the step that
    // subscribes. Assigning it alone would not make the monitor listen to the replacement.
    l.levelMonitor->_transformationModifier = &replacement;
    l.levelMonitor->setEnabled(true);
    replacement.LevelChanged.raise(3);
    l.s.seconds(0.6f);
    EXPECT_EQ(l.levelLabel->text, "3");
    // The single listener is the level monitor; the experience monitor is still switched off.
    EXPECT_EQ(replacement.LevelChanged.count(), 1u);
    l.levelMonitor->setEnabled(false);
    EXPECT_TRUE(replacement.LevelChanged.empty());
}

} // namespace
