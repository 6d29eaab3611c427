// Scripts a hostile or careless author may write are refused with the reason, never an abort.

#include "support/TestEngine.hpp"

#include "platform/input/ScriptedInput.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

TEST(HostileScript, NumbersBeyondTheirRangeAreRefused) {
    const std::string dir = testing_support::freshTempDir("hostile_script");
    const std::pair<const char*, const char*> cases[] = {
        // Beyond a double: the JSON reader's own out-of-range error, reported as such.
        {R"({"events": [{"frame": 1, "tap": [1e999, 2]}]})", "malformed JSON"},
        {R"({"events": [{"frame": 1e999, "tap": [1, 2]}]})", "malformed JSON"},
        // Beyond a float: it would be an infinite position.
        {R"({"events": [{"frame": 1, "tap": [1e39, 2]}]})", "\"tap\" must be [x, y]"},
        {R"({"events": [{"frame": 1, "mouse": "down", "pos": [0, -1e39]}]})", "\"pos\" must be [x, y]"},
    };
    for (const auto& [text, reason] : cases) {
        std::ofstream(dir + "/s.json") << text;
        ScriptedInput s;
        std::string error;
        EXPECT_FALSE(ScriptedInput::loadFile(dir + "/s.json", s, error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << " gave: " << error;
        EXPECT_NE(error.find("s.json"), std::string::npos) << "the error names the script: " << error;
    }
}

TEST(HostileScript, AShortScriptCannotExpandToMillionsOfEvents) {
    // A drag of a million frames is a million moves and a press and a release: two pass the ceiling.
    const Json drag = {{"frame", 1}, {"drag", {{"from", {0, 0}}, {"to", {9, 9}}, {"frames", 1000000}}}};
    ScriptedInput s;
    std::string error;
    EXPECT_TRUE(ScriptedInput::parse({{"events", {drag}}}, s, error)) << error;
    EXPECT_FALSE(ScriptedInput::parse({{"events", {drag, drag}}}, s, error));
    EXPECT_NE(error.find("event 1: the script plays more than 2000000 input events"), std::string::npos)
        << error;
}
