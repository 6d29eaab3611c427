// What scenes see of the locomotion types: names, fields in declaration order and defaults.

#include "kit/Kit.hpp"
#include "platform/core/Engine.hpp"
#include "support/Registration.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::fieldNames;

// Registers the kit in a fresh engine and looks types up by name, as scene data would. Each type's
// field names are compared with a written-out list, then a selection of default values is checked
// through the same type information. Registration has to come before any lookup, and the later
// default checks rely on the fatal assertions in the loop having found the types.
struct Expected {
    const char* type;
    std::vector<std::string> fields;
};

TEST(LocomotionRegistration, EveryTypeWithItsFieldsInDeclarationOrder) {
    platform::Engine engine;
    Vantor::registerKit(engine);
    // Vector equality is sensitive to order, so a moved, renamed, added or dropped field fails
    // here and the list must change along with the registration. State kept out of registration,
    // such as the crowd limit's _delayedCall, must not appear.
    const Expected types[] = {
        {"RunnerMover",
         {"_horizontalMoveSpeed",
          "_forwardMoveSpeed",
          "_canControlForwardMovement",
          "_shouldOrientUpDirectionToGround",
          "_orientUpDirectionRange",
          "_gravityPower",
          "_horizontalSmoothingTime",
          "_forwardSmoothingTime",
          "_characterController",
          "_turnToMovingDirection",
          "_gameObjectToTurn",
          "_maxRotatingLimit",
          "_rotationSpeed",
          "_shouldConstrainMovement",
          "_movementConstrainer",
          "_canGoForward",
          "_gravitationalVelocity",
          "_horizontalMovement",
          "_forwardMovement",
          "_horizontalVelocity",
          "_forwardVelocity",
          "_initialForwardDirection",
          "_groundNormal"}},
        {"Player",
         {"_runnerMover", "_populationManagerBase", "_inputChannelSO", "_startingEntityCount", "_useAnimator",
          "_useAnimation", "_animatorModifier", "_animationModifier", "accelaration", "lastVelocity",
          "characterController", "_tickables"}},
        {"PlainMovementConstrainer", {"_xLimit"}},
        {"CrowdMovementConstrainer", {"_xLimit", "_crowdManager", "_movableBounds"}},
        {"MoveSpeedDefinition", {"MoveSpeed"}},
    };
    for (const Expected& e : types) {
        const platform::TypeInfo* info = engine.registry().find(e.type);
        // A fatal assertion, since the next line dereferences the pointer.
        ASSERT_TRUE(info) << e.type;
        EXPECT_EQ(fieldNames(*info), e.fields) << e.type;
    }
    const platform::TypeInfo& mover = *engine.registry().find("RunnerMover");
    // Ten of the mover's 23 fields are checked. The mover tests hard-code several of these values,
    // among them the speed of 3, the gravity of -8 and the rotation speed of 9, so changing a
    // default means changing those tests as well.
    const std::pair<const char*, platform::Json> defaults[] = {
        {"_horizontalMoveSpeed", 3.0f},
        {"_forwardMoveSpeed", 3.0f},
        {"_orientUpDirectionRange", 2.0f},
        {"_gravityPower", -8.0f},
        {"_horizontalSmoothingTime", 0.13f},
        {"_forwardSmoothingTime", 0.17f},
        {"_maxRotatingLimit", 15.0f},
        {"_rotationSpeed", 9.0f},
        {"_canGoForward", 0},
        {"_groundNormal", {0.0f, 1.0f, 0.0f}},
    };
    for (const auto& [field, value] : defaults)
        EXPECT_EQ(mover.field(field)->defaultValue, value) << field;
    EXPECT_EQ(engine.registry().find("MoveSpeedDefinition")->field("MoveSpeed")->defaultValue, 5.0f);
    EXPECT_TRUE(engine.registry().find("Player")->operation("updateAccelaration"));
}

} // namespace
