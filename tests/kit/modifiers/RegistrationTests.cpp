// What scenes see of the modifier types: names, fields in declaration order and the defaults the
// kit fixes.

#include "kit/Kit.hpp"
#include "platform/core/Engine.hpp"
#include "support/Registration.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::fieldNames;

// One row of the table: a registered type name and the complete list of its field names in order.
struct Expected {
    const char* type;
    std::vector<std::string> fields;
};

TEST(ModifierRegistration, EveryTypeWithItsFieldsInDeclarationOrder) {
    // A plain engine with nothing but the kit registered: the descriptions must be complete
    // without a scene or the physics, tween and animation installs that the fixtures add.
    platform::Engine engine;
    Vantor::registerKit(engine);
    // The keys are registered names, not C++ ones. Two classes are called ProjectilePool, so the
    // one in the Pool namespace is listed under its dotted name. The modifiers have
    // EffectReceivers ahead of their own fields, and running state such as _timer and
    // _currentLevel is listed next to the settings.
    const Expected types[] = {
        {"AnimationModifier",
         {"EffectReceivers", "_idleAnimationName", "_runAnimationName", "_jumpAnimationName"}},
        {"AnimatorModifier",
         {"EffectReceivers", "_moveParameterName", "_jumpParameterName", "_moveHash", "_jumpHash"}},
        {"IntervalTriggerModifier", {"EffectReceivers", "_triggerInterval", "_timer"}},
        {"ProjectileShooterModifier", {"EffectReceivers", "_shootInterval", "_timer"}},
        {"TransformationModifier",
         {"EffectReceivers", "_useDirectTransformation", "_transformationThreshold",
          "_shouldSetCollectedEntityToCurrentLevel", "_shouldResetLostEntityLevel", "_defaultLevel",
          "_maxLevel", "_currentLevel", "_currentExperience"}},
        {"AnimationModifiable",
         {"_defaultAnimation", "_transformator", "_activeAnimation", "_playingAnimationName"}},
        {"AnimatorModifiable",
         {"_defaultAnimator", "_transformator", "_activeAnimator", "_moveHash", "_moveValue"}},
        {"IntervalTriggerModifiable", {"OnTrigger"}},
        {"ProjectileShooterModifiable",
         {"_defaultShooter", "_useParticle", "_shootingParticle", "_transformator",
          "_activeProjectileShooter"}},
        {"TransformationModifiable",
         {"_shouldChangeGameObjects", "_renderersByLevel", "_onLevelChanged", "_useTransformationParticle",
          "_transformationParticle", "_currentLevel", "_defaultLevel"}},
        {"Projectile", {"_rigidbody", "_hitDamage", "_speed"}},
        {"ProjectileShooter", {"_projectilePool", "ProjectileSpawnPoint"}},
        {"ProjectilePool", {"_projectilePrefab", "_collectionCheck", "_defaultCapacity", "_maxSize"}},
        {"IntThreshold", {"_value"}},
        {"Vantor.Pool.ProjectilePool", {"_maxSize", "_behaviour"}},
    };
    for (const Expected& e : types) {
        const platform::TypeInfo* info = engine.registry().find(e.type);
        // Ends the test on an unknown type, because the next line dereferences the pointer. A
        // wrong field list is only recorded, so the remaining rows are still compared.
        ASSERT_TRUE(info) << e.type;
        EXPECT_EQ(fieldNames(*info), e.fields) << e.type;
    }
    // The chained lookups below rely on the loop above, which has asserted that these types exist.
    const platform::Registry& r = engine.registry();
    // The fixture leaves the three clip names unset, so the animation tests, which expect exactly
    // these names, depend on the defaults.
    EXPECT_EQ(r.find("AnimationModifier")->field("_idleAnimationName")->defaultValue, "IdleLegacy");
    EXPECT_EQ(r.find("AnimationModifier")->field("_runAnimationName")->defaultValue, "RunLegacy");
    EXPECT_EQ(r.find("AnimationModifier")->field("_jumpAnimationName")->defaultValue, "JumpLegacy");
    EXPECT_EQ(r.find("TransformationModifiable")->field("_shouldChangeGameObjects")->defaultValue, true);
    EXPECT_EQ(r.find("ProjectilePool")->field("_defaultCapacity")->defaultValue, 50);
    EXPECT_EQ(r.find("ProjectilePool")->field("_maxSize")->defaultValue, 100);
    EXPECT_EQ(r.find("ProjectilePool")->field("_collectionCheck")->defaultValue, false);
    // Operations are found by their text name, so renaming one breaks the lookup without a compile
    // error. Nothing is called here; only their presence is checked.
    for (const char* op : {"TransformIndirectly", "AdjustEffectReceiverLevels", "TransformDirectly",
                           "IncreaseLevel", "DecreaseLevel"})
        EXPECT_TRUE(r.find("TransformationModifier")->operation(op)) << op;
    // The jump has a different name on each modifier: PlayJump for state machines, Jump for legacy
    // clips.
    EXPECT_TRUE(r.find("AnimatorModifier")->operation("PlayJump"));
    EXPECT_TRUE(r.find("AnimationModifier")->operation("Jump"));
}

} // namespace
