/*
 * Checks what registerKit makes available by name and that a scene file can use it. The first test
 * reads the registry for field order and operations. The second loads a scene, initialises its two
 * crowds and empties one, so that the event wired in the scene fills the other.
 */
#include "kit/Kit.hpp"
#include "kit/population/CrowdManager.hpp"
#include "platform/physics/PhysicsModule.hpp"
#include "platform/tween/TweenModule.hpp"
#include "support/TestEngine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;
using testing_support::TestEngine;
using Vantor::PopulationManagers::CrowdManager;

TEST(PopulationRegistration, TypesCarryTheirFieldsInDeclarationOrder) {
    TestEngine t;
    Vantor::registerKit(t.engine());
    // The fields shared by both manager types, which are expected ahead of a manager's own fields.
    const std::vector<std::string> base = {
        "maxPopulationCount", "populatedEntityPrefab",   "_shouldSpawnEntitiesAsChild", "instantiateRoot",
        "OnLastEntityDied",   "_shownPopulatedEntities", "_hiddenPopulatedEntities"};
    // Copies the shared list and appends the type's own names, leaving base unchanged for the next
    // case. PopulatedEntity is not a manager, so its case does without this.
    auto with = [&](std::vector<std::string> own) {
        std::vector<std::string> all = base;
        all.insert(all.end(), own.begin(), own.end());
        return all;
    };
    struct Case {
        const char* type;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"PopulatedEntity",
         {"_rigidbody", "_collider", "_visuals", "_visibilityChangeDuration", "_disappearParticleEnabled",
          "_disappearParticle", "_appearParticleEnabled", "_appearParticle"}},
        {"CrowdManager",
         with({"_organizeDurationInSeconds", "_entityMoveSpeed", "CrowdOrganizingPoint", "_moveTarget",
               "_canMovePopulatedEntities", "_shouldRotate", "_currentEntityMoveSpeed"})},
        {"StackManager",
         with({"_shouldThrowLostCollectable", "_collectableEntityPrefab", "_distanceBetweenCollectables",
               "_movementSmoothingSpeed", "_rotationSpeed", "_firstPickableRotationDecreaser",
               "_shouldPlayParticleOnCollecting", "_shouldPlayParticleOnLosing",
               "_collectablePickingParticleSystem", "_collectableLosingParticleSystem", "_currentVelocity"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* info = t->registry().find(c.type);
        // A missing type ends the test here, before the pointer is used. That is also why the
        // later lookups of CrowdManager and PopulatedEntity are used unchecked.
        ASSERT_NE(info, nullptr);
        std::vector<std::string> names;
        for (const FieldInfo& f : info->fields)
            names.push_back(f.name);
        EXPECT_EQ(names, c.fields);
    }
    const TypeInfo* crowd = t->registry().find("CrowdManager");
    // Operations are looked up by name, so renaming one in the registration breaks whatever refers
    // to it by the old name.
    for (const char* op : {"Initialize", "AddPopulation", "MultiplyPopulation", "PopulateOne",
                           "DepopulateOne", "PopulateTen", "DepopulateTen", "StartOrganizing"})
        EXPECT_NE(crowd->operation(op), nullptr) << op;
    EXPECT_NE(t->registry().find("PopulatedEntity")->operation("TakeHit"), nullptr);
}

TEST(PopulationRegistration, ASceneWiresOneCrowdsLastDeathToAnother) {
    TestEngine t{testing_support::fixturesDir()};
    installPhysics(t.engine());
    installTweens(t.engine());
    Vantor::registerKit(t.engine());
    ASSERT_TRUE(t->scenes().loadPathNow("kit/population/two_crowds.json"));
    auto* runner = t->find("Runner")->getComponent<CrowdManager>();
    auto* reserve = t->find("Reserve")->getComponent<CrowdManager>();
    ASSERT_TRUE(runner && reserve);
    EXPECT_EQ(runner->_organizeDurationInSeconds, 0.5f);
    runner->Initialize();
    // The reserve must have its pool before the runner's crowd dies, or it would have no hidden
    // entities to show.
    reserve->Initialize();
    // No maximum is set in code, so this pool size comes from the scene.
    EXPECT_EQ(runner->HiddenPopulatedEntities().size(), 4u);
    runner->AddPopulation(2);
    t.seconds(0.55f);
    EXPECT_FALSE(runner->_canMovePopulatedEntities) << "the scene's organising time";
    // Removing both members takes the count from 2 to 0, which raises the last death. The reserve
    // reacts within this call, as no frame passes before the check.
    runner->AddPopulation(-2);
    EXPECT_EQ(reserve->ShownPopulatedEntities().size(), 3u) << "OnLastEntityDied called AddPopulation(3)";
}
