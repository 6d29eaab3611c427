/*
 * Registers the kit on a bare engine and checks, through the type registry alone, that three
 * tweening components expose the expected field names, operations and default values.
 */
#include "kit/Kit.hpp"
#include "support/TestEngine.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

TEST(TweeningRegistration, TypesCarryTheirFieldsInDeclarationOrderAndDefaults) {
    testing_support::TestEngine t;
    Vantor::registerKit(t.engine());
    struct Case {
        const char* type;
        std::vector<std::string> fields;
        std::vector<std::string> ops;
    };
    const Case cases[] = {
        {"TweenMover",
         {"_ease", "_loopType", "_relativeTargetPoint", "_targetPointArriveDuration", "_useDelayedStart"},
         {}},
        {"TweenRotator",
         {"_loopType", "_ease", "_relativeTargetRotation", "_targetPointArriveDuration", "_useDelayedStart"},
         {"SetupRoller", "SetupSmasher"}},
        {"BlinkFeedback",
         {"_rendererToBlink", "_blinkColor", "_duration", "_blinkCount", "_propertyId", "_canBlink"},
         {"Blink"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TypeInfo* info = t->registry().find(c.type);
        // Fatal, because info is dereferenced below.
        ASSERT_NE(info, nullptr);
        std::vector<std::string> names;
        for (const FieldInfo& f : info->fields)
            names.push_back(f.name);
        // Comparing whole vectors makes a missing, extra or reordered field fail.
        EXPECT_EQ(names, c.fields);
        // Operations are looked up one by one, so an additional operation on the type would still
        // pass.
        for (const std::string& op : c.ops)
            EXPECT_NE(info->operation(op), nullptr) << op;
    }
    const TypeInfo* mover = t->registry().find("TweenMover");
    // Defaults are compared as text, with enum values written by name.
    EXPECT_EQ(mover->field("_ease")->defaultValue, "InOutQuad");
    EXPECT_EQ(mover->field("_loopType")->defaultValue, "Yoyo");
    EXPECT_EQ(t->registry().find("TweenRotator")->field("_loopType")->defaultValue, "Restart");
}
