// What scenes see of the screen types.

#include "kit/CrowdScene.hpp"
#include "support/Registration.hpp"

namespace {

TEST(ScreenRegistration, EveryTypeWithItsFieldsInDeclarationOrder) {
    kit_test::CrowdScene s;
    // Each entry gives a type's registered name, its fields and then its methods; an empty list
    // stands for none. Field order counts, so moving a declaration in one of these types means
    // moving its name here as well.
    testing_support::expectRegistered(
        s->registry(),
        {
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
