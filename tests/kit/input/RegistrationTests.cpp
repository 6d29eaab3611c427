// What scenes see of the input types: names, fields in declaration order with their defaults, and
// the operations they may bind.

#include "kit/Kit.hpp"
#include "platform/core/Engine.hpp"
#include "support/Registration.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::fieldNames;

// The engine starts without the kit, so registerKit has to run before any lookup.
TEST(InputRegistration, JoystickAndChannelAsScenesNameThem) {
    platform::Engine engine;
    Vantor::registerKit(engine);
    const platform::TypeInfo* joystick = engine.registry().find("UIJoystick");
    // This stops the test when the type is absent, because the pointer is dereferenced below.
    ASSERT_TRUE(joystick);
    EXPECT_EQ(
        fieldNames(*joystick),
        (std::vector<std::string>{"_background", "_inputChannelSO", "_pressedOpacity", "_maxRange",
                                  "_horizontalAxisEnabled", "_verticalAxisEnabled", "_isCenterDynamic",
                                  "_knobTransform", "_joystickValue", "_initialOpacity", "_touchTime"}));
    // The joystick tests repeat the range and axis defaults as default arguments of their own
    // helper, so a change here belongs there too.
    EXPECT_EQ(joystick->field("_pressedOpacity")->defaultValue, 0.5f);
    EXPECT_EQ(joystick->field("_maxRange")->defaultValue, 0.2f);
    EXPECT_EQ(joystick->field("_horizontalAxisEnabled")->defaultValue, true);
    EXPECT_EQ(joystick->field("_isCenterDynamic")->defaultValue, false);

    const platform::TypeInfo* channel = engine.registry().find("InputChannelSO");
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->kind, platform::TypeKind::DataAsset);
    // Operations are looked up by their text, so renaming a method in the channel without its
    // registered name being kept would break a scene that binds it.
    for (const char* op :
         {"OnJoystickUpdated", "OnPointerDown", "OnPointerUp", "OnTapped", "OnSetActiveInput"})
        EXPECT_TRUE(channel->operation(op)) << op;
}

} // namespace
