// What scenes see of the collectable types.

#include "kit/CrowdScene.hpp"
#include "support/Registration.hpp"

namespace {

// Types are listed by their plain names, without the namespaces they live in. The two population
// effects have the same three fields, but only CollectablePopulationEffect offers an operation,
// Throw. OrganizeTrigger has neither fields nor operations and still needs its entry, because a
// scene can name it. IsCollected is listed among the fields although the gate sets it itself.
TEST(CollectableRegistration, EveryTypeWithItsFieldsInDeclarationOrder) {
    kit_test::CrowdScene s;
    testing_support::expectRegistered(
        s->registry(),
        {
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
        });
}

} // namespace
