#include "kit/CrowdScene.hpp"

#include <string>
#include <vector>

namespace {

struct TypeCase {
    const char* type;
    std::vector<std::string> fields;
    std::vector<std::string> operations;
};

// Scene files name types, fields and operations as written here; a rename would break every scene.
void expectRegistered(const platform::Registry& registry, const std::vector<TypeCase>& cases) {
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.type);
        const platform::TypeInfo* info = registry.find(c.type);
        ASSERT_NE(info, nullptr);
        std::vector<std::string> names;
        for (const platform::FieldInfo& f : info->fields)
            names.push_back(f.name);
        EXPECT_EQ(names, c.fields);
        for (const std::string& op : c.operations)
            EXPECT_NE(info->operation(op), nullptr) << op;
    }
}

TEST(KitRegistration, BattleCollectableAndScreenTypesCarryTheirFieldsInDeclarationOrder) {
    kit_test::CrowdScene s;
    expectRegistered(
        s->registry(),
        {
            {"BattleArea",
             {"_visual", "_battlingEntityMoveSpeed", "_allyCrowdManager", "_enemyCrowdManager",
              "_interactors"},
             {}},
            {"BattleAreaTrigger",
             {"_battleAreaPrefab", "_crowdManager", "_populationCountToAdd", "_battleArea"},
             {}},
            {"Damageable", {"_hitPoint", "OnTakingHit", "_onDied"}, {"TakeHit"}},
            {"Collectable",
             {"_collectableEffects", "_visuals", "_particleFeedbackEnabled", "_collectingParticleFeedback",
              "IsCollected"},
             {"SetupCollectable"}},
            {"CollectableChoice", {"_collectables"}, {}},
            {"CollectablePopulationEffect", {"_useMultiply", "_increaseAmount", "_multiplyRatio"}, {"Throw"}},
            {"PopulationEffect", {"_useMultiply", "_increaseAmount", "_multiplyRatio"}, {}},
            {"TransformationEffect", {"_useDirectTransformation", "_levelAddAmount", "_experienceToAdd"}, {}},
            {"PopulatedEntityObstacle", {"_obstacleType", "_hasLimitedLife", "_hitCountBeforeDestroyed"}, {}},
            {"PopulatedEntityKiller", {"_populatedEntity"}, {}},
            {"JumpTrigger", {"_jumpPower", "_duration"}, {}},
            {"OrganizeTrigger", {}, {}},
            {"TransformationSingle", {"_levelToSet"}, {}},
            {"DamageableMonitor", {"_damageable", "_hitPointText"}, {"SetText"}},
            {"PopulationCountMonitor", {"_populationManagerBase", "_monitorText", "_previousCount"}, {}},
            {"TransformationLevelMonitor",
             {"_transformationModifier", "_monitorText", "_monitorExperience", "_previousCount"},
             {}},
            {"GameOverPanel", {"_activatable"}, {"Show", "Restart"}},
            {"MenuController", {}, {}},
            {"TweenCapacityInitializer", {"_maxTweenerCapacity", "_maxSequenceCapacity"}, {}},
        });
}

} // namespace
