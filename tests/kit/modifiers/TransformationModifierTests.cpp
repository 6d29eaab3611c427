// Crowd levels: experience through thresholds, direct steps, what reaches the members' visuals, and
// the followers that move animation and guns onto the new model.

#include "ModifierFixture.hpp"

#include <gtest/gtest.h>

namespace kit_modifiers_tests {
namespace {

// Keeps the values of both events in the order they were raised. The handlers capture this, so a
// Recorded must stay where it was constructed for as long as the events can be raised; a copy
// would not be subscribed.
struct Recorded {
    std::vector<int> experience;
    std::vector<int> levels;
    explicit Recorded(TransformationModifier& m) {
        m.ExperienceChanged.subscribe(static_cast<const void*>(this),
                                      Event<int>::Handler([this](int v) { experience.push_back(v); }));
        m.LevelChanged.subscribe(static_cast<const void*>(this),
                                 Event<int>::Handler([this](int v) { levels.push_back(v); }));
    }
    void clear() {
        experience.clear();
        levels.clear();
    }
};

TEST(IntThreshold, LevelsHoldTheValuesUpToTheirThreshold) {
    IntThreshold thresholds;
    // A value belongs to the first threshold it does not exceed: 10 gives index 1 and 11 gives 2.
    // Anything above the last threshold gives the number of thresholds, so 31 gives 3.
    thresholds._value = {0, 10, 30};
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0},  {1, 1},  {10, 1},
                                         {11, 2}, {30, 2}, {31, 3}, {105, 3}};
    for (const auto& [value, index] : cases)
        EXPECT_EQ(thresholds.GetIndex(value), index) << value;
    EXPECT_EQ(thresholds.GetValue(2), 30);
    EXPECT_EQ(thresholds.GetValue(7), 30); // past the end reads the last threshold
    // Without thresholds there is no last one to fall back on, and the result is 0.
    EXPECT_EQ(IntThreshold{}.GetValue(0), 0);
}

TEST(TransformationModifier, ExperienceCrossesThresholdsAndTheLevelClampsToTheModels) {
    ModifierFixture f(5, 3);
    // Subscribed before the first frame, because the scene start already raises an experience
    // event.
    Recorded seen(*f.transformation);
    f.t.frames(1); // scene start: the default level's experience is added
    EXPECT_EQ(f.transformation->_maxLevel, 2);
    // The start reports a total of 0, yet the level does not move and so raises no event of its
    // own.
    EXPECT_EQ(seen.experience, std::vector<int>{0});
    EXPECT_TRUE(seen.levels.empty());

    seen.clear();
    f.transformation->TransformIndirectly(5);
    EXPECT_EQ(seen.experience, std::vector<int>{5});
    EXPECT_EQ(seen.levels, std::vector<int>{1});
    // The event carries the running total, not the amount added: 5 + 100 = 105. The level stops at
    // 2, the highest one the models allow.
    f.transformation->TransformIndirectly(100);
    EXPECT_EQ(seen.experience, (std::vector<int>{5, 105}));
    EXPECT_EQ(seen.levels, (std::vector<int>{1, 2}));
    EXPECT_EQ(f.transformation->_currentLevel, 2);
}

struct StepCase {
    int from;
    int step;
    int to;
    bool raises;
};

TEST(TransformationModifier, LevelStepsClampAndAClampedAwayStepRaisesNothing) {
    // The rows share one fixture and form a chain: each from is the level the row before ended on,
    // so a row cannot be moved or removed alone. Stepping by 5 from 1 would give 6 and is held at
    // 2; stepping by -4 from 1 would give -3 and is held at 0.
    const StepCase cases[] = {{0, 1, 1, true},  {1, 5, 2, true},   {2, 1, 2, false}, {2, -1, 1, true},
                              {1, -4, 0, true}, {0, -1, 0, false}, {0, 0, 0, false}};
    ModifierFixture f(3, 2);
    f.t.frames(1);
    Recorded seen(*f.transformation);
    for (const StepCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.step));
        // Stops at the first break in the chain, since the later rows would start from the wrong
        // level.
        ASSERT_EQ(f.transformation->_currentLevel, c.from);
        seen.clear();
        f.transformation->AdjustEffectReceiverLevels(c.step);
        EXPECT_EQ(f.transformation->_currentLevel, c.to);
        EXPECT_EQ(seen.levels, c.raises ? std::vector<int>{c.to} : std::vector<int>{});
        for (GameObject* m : f.members(true))
            EXPECT_EQ(m->getComponent<TransformationModifiable>()->_currentLevel, c.to);
    }
    seen.clear();
    f.transformation->IncreaseLevel();
    f.transformation->IncreaseLevel();
    // The level is already 2 after two increases from 0, so this one raises nothing and the list
    // reads 1, 2, 1.
    f.transformation->IncreaseLevel();
    f.transformation->DecreaseLevel();
    EXPECT_EQ(seen.levels, (std::vector<int>{1, 2, 1}));
}

TEST(TransformationModifier, ShownMembersSwapModelsAndFollowersMoveOntoTheNewOne) {
    ModifierFixture f(4, 2);
    f.t.frames(1);
    // Both motions are set while the first model is still in use, so the checks on the second one
    // cover a clip and a move value carried over by the level change.
    f.animation->PlayLocomotion(1);
    f.animator->PlayLocomotion(0.6f);
    f.transformation->IncreaseLevel();
    // Gives the swap time to finish: by now the new model must have settled at its full scale of
    // 1.
    f.t.seconds(0.6f);
    for (GameObject* m : f.members(true)) {
        EXPECT_FALSE(ModifierFixture::level(*m, 0).activeSelf());
        GameObject& next = ModifierFixture::level(*m, 1);
        EXPECT_TRUE(next.activeSelf());
        EXPECT_NEAR(next.transform().localScale().x, 1.0f, 1e-4f);
        EXPECT_EQ(m->getComponent<AnimationModifiable>()->_activeAnimation.get(),
                  next.getComponent<Animation>());
        EXPECT_EQ(next.getComponent<Animation>()->playingClip(), "RunLegacy");
        EXPECT_FLOAT_EQ(next.getComponent<Animator>()->getFloat("move"), 0.6f);
        EXPECT_EQ(m->getComponent<ProjectileShooterModifiable>()->_activeProjectileShooter.get(),
                  next.getComponent<Vantor::ProjectileShooter>());
    }
    // Hidden members keep their level and model.
    for (const auto& e : f.crowd->HiddenPopulatedEntities()) {
        EXPECT_EQ(e->getComponent<TransformationModifiable>()->_currentLevel, 0);
        EXPECT_TRUE(ModifierFixture::level(e->gameObject(), 0).activeSelf());
    }
}

TEST(TransformationModifier, CollectedMembersJoinAtTheCrowdLevelAndHiddenOnesFallBackToTheDefault) {
    ModifierFixture f(4, 2, [] {});
    // Set before the first frame. The member added later must then join at level 2, where the
    // crowd is, and not at its default of 0.
    f.transformation->_shouldSetCollectedEntityToCurrentLevel = true;
    f.t.frames(1);
    f.transformation->AdjustEffectReceiverLevels(2);
    f.crowd->AddPopulation(1);
    auto* joined = f.crowd->ShownPopulatedEntities().back()->getComponent<TransformationModifiable>();
    EXPECT_EQ(joined->_currentLevel, 2);

    // Hiding a member disables its modifiable, which puts it back on the default level.
    PopulatedEntity& lost = *f.crowd->ShownPopulatedEntities().front();
    f.crowd->Depopulate(lost);
    // Hiding is not expected to be complete at once; the object is checked after 0.6 s.
    f.t.seconds(0.6f);
    EXPECT_FALSE(lost.gameObject().activeSelf());
    EXPECT_EQ(lost.getComponent<TransformationModifiable>()->_currentLevel, 0);
}

TEST(TransformationModifiable, WithoutModelSwapsTheLevelGoesToTheSceneAndAdditiveStepsStayInRange) {
    ModifierFixture f(2, 1);
    f.t.frames(1);
    auto* m = f.crowd->ShownPopulatedEntities()[0]->getComponent<TransformationModifiable>();
    // With this off, a level change leaves the models alone and is passed on through the event, so
    // the first model must still be active at the end.
    m->_shouldChangeGameObjects = false;
    std::vector<int> told;
    m->_onLevelChanged.listeners.subscribe(static_cast<const void*>(&told),
                                           Event<int>::Handler([&](int l) { told.push_back(l); }));
    // Starting from 0, a step of 5 is held at 2, -1 leads to 1 and -7 is held at 0. Setting 0
    // again changes nothing, which leaves three events.
    m->SetLevelAdditive(5);
    m->SetLevelAdditive(-1);
    m->SetLevelAdditive(-7);
    m->SetLevel(0); // already there
    EXPECT_EQ(told, (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(ModifierFixture::level(m->gameObject(), 0).activeSelf());
    // This is the number of levels, one more than the highest index: valid levels run from 0 to 2,
    // while the _maxLevel of the modifier is 2.
    EXPECT_EQ(m->MaxLevel(), 3);
}

} // namespace
} // namespace kit_modifiers_tests
