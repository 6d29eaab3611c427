// Files a hostile or careless author may write: numbers beyond what a field holds, nesting meant to
// exhaust the stack, counts meant to exhaust memory. Each is refused with an error naming the file,
// the object path and the field, and nothing of the scene is built.

#include "support/TestEngine.hpp"

#include "platform/core/SceneLoader.hpp"
#include "platform/core/Template.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
using testing_support::TestEngine;

namespace {

// Has one field for each kind of value the cases push out of range. The limits call applies to
// capacity, the field named just before it, and its text turns up in the error; count and steps
// fall under the default ceiling of 1000000.
class Tuned : public Component {
public:
    int count = 0;
    float speed = 0;
    Vec3 offset{0};
    Color tint{1, 1, 1, 1};
    std::vector<int> steps;
    int capacity = 10;
    static void reflect(TypeBuilder<Tuned>& t) {
        t.field("count", &Tuned::count)
            .field("speed", &Tuned::speed)
            .field("offset", &Tuned::offset)
            .field("tint", &Tuned::tint)
            .field("steps", &Tuned::steps)
            .field("capacity", &Tuned::capacity)
            .limits(1, 500, "each one is made up front");
    }
};

// Makes the parent folders first, so a name such as "t/tall.json" works, and replaces a file that
// exists, which the loops over "s.json" rely on. The temporary stream closes at the end of the
// statement, so the file is complete before an engine reads it.
void write(const std::string& dir, const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir + "/" + name).parent_path());
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
}

// The value goes in as raw JSON without quotes, so a case can pass 1e999 or a whole list. The
// component sits on a child of the root, which gives the object path "Root/Tuned".
std::string sceneWithField(const std::string& field, const std::string& value) {
    return R"({"objects": [{"name": "Root", "children": [{"name": "Tuned", "components": [)"
           R"({"type": "Tuned", "fields": {")" +
           field + "\": " + value + "}}]}]}]}";
}

// Joins the errors one to a line, for the output of a failed expectation.
std::string allText(const std::vector<LoadError>& errors) {
    std::string s;
    for (const LoadError& e : errors)
        s += e.text() + "\n";
    return s;
}

// objectPath and field must equal those of the error, while message need only occur somewhere in
// its text. An empty objectPath marks an error about the file as a whole, and then the first error
// has to name "s.json".
struct HostileCase {
    const char* what;
    std::string scene; // the text of "s.json"
    std::string objectPath;
    std::string field;
    std::string message;
};

// Puts depth objects named N inside one another with a Leaf below the last, so the tree has depth
// + 1 levels: nested(2) gives N, N/N and N/N/Leaf. The text is put together in loops, so a depth
// of 100000 does not use up the test's own stack.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += R"({"name": "N", "children": [)";
    s += R"({"name": "Leaf"})";
    for (int i = 0; i < depth; ++i)
        s += "]}";
    return R"({"objects": [)" + s + "]}";
}

/// A 5-level template instanced under `depth` levels of objects.
std::string tallTemplateAt(int depth) {
    // The instance takes the place of the leaf at level depth + 1, so its five levels reach down
    // to depth + 5. For a depth of 125 that is 130, beyond the 128 allowed, though the scene file
    // by itself nests only 126 deep.
    std::string text = nested(depth);
    const std::string leaf = R"({"name": "Leaf"})";
    return text.replace(text.find(leaf), leaf.size(), R"({"name": "Tall", "template": "t/tall.json"})");
}

std::vector<HostileCase> hostileCases() {
    // The path of the deepest object allowed: kMaxObjectDepth names joined by slashes, as "N/N/N"
    // would be for 3. The nesting error is expected there, on the children of that object.
    const std::string deepPath = [] {
        std::string p = "N";
        for (int i = 1; i < SceneLoader::kMaxObjectDepth; ++i)
            p += "/N";
        return p;
    }();
    // The numbers are picked to fail at different stages. 1e999 is refused as JSON, before an
    // object can be named. 3000000000 is too big for an int though an unsigned would hold it, and
    // 2000000 fits an int but not the default ceiling. 1e39 is a fine double yet beyond a float,
    // which ends near 3.4e38.
    return {
        {"a number beyond a double", sceneWithField("speed", "1e999"), "", "", "malformed JSON"},
        {"a whole number beyond an int (float)", sceneWithField("count", "1e10"), "Root/Tuned", "count",
         "10000000000 is"},
        {"a whole number beyond an int (unsigned)", sceneWithField("count", "3000000000"), "Root/Tuned",
         "count", "3000000000 is more than this field takes"},
        {"a whole number beyond an int (negative)", sceneWithField("count", "-1e300"), "Root/Tuned", "count",
         "is less than this field takes"},
        {"a fraction for a whole number", sceneWithField("count", "2.5"), "Root/Tuned", "count",
         "expected a whole number, not 2.5"},
        {"a whole number above the default ceiling", sceneWithField("count", "2000000"), "Root/Tuned",
         "count", "at most 1000000"},
        {"a list of whole numbers with one above the ceiling", sceneWithField("steps", "[1, 2, 2147483647]"),
         "Root/Tuned", "steps", "2147483647 is more than this field takes"},
        {"a count above its declared ceiling", sceneWithField("capacity", "2147483647"), "Root/Tuned",
         "capacity", "at most 500: each one is made up front"},
        {"a count below its declared floor", sceneWithField("capacity", "0"), "Root/Tuned", "capacity",
         "at least 1: each one is made up front"},
        {"a float that overflows to infinity", sceneWithField("speed", "1e39"), "Root/Tuned", "speed",
         "1e+39 is beyond the range of a float"},
        {"a vector with an infinite component", sceneWithField("offset", "[0, -3.5e38, 0]"), "Root/Tuned",
         "offset", "beyond the range of a float"},
        {"a colour with an infinite component", sceneWithField("tint", "[1, 1e39, 1, 1]"), "Root/Tuned",
         "tint", "beyond the range of a float"},
        {"an infinite position", R"({"objects": [{"name": "Far", "position": [1e39, 0, 0]}]})", "Far",
         "position", "beyond the range of a float"},
        {"a layer beyond an int", R"({"objects": [{"name": "L", "layer": 1e10}]})", "L", "layer",
         "beyond the range of a whole number"},
        {"a layer beyond 31", R"({"objects": [{"name": "L", "layer": 40}]})", "L", "layer",
         "a layer is 0 to 31, not 40"},
        {"objects nested too deep", nested(100000), deepPath, "children", "objects nest deeper than 128"},
        {"an override of a component number beyond an int",
         R"({"objects": [{"name": "I", "template": "t/tuned.json", "overrides": {"": {"Tuned#99999999999": {}}}}]})",
         "I", "Tuned#99999999999", "a component is chosen by its type and a number from 0"},
        {"an empty template path", R"({"objects": [{"name": "T", "template": ""}]})", "T", "template",
         "an asset path is empty"},
        {"templates that multiply", R"({"objects": [{"name": "Bomb", "template": "t/bomb_0.json"}]})", "Bomb",
         "template", "makes more than 250000 objects"},
        {"a chain of templates too long", R"({"objects": [{"name": "Chain", "template": "t/chain_0.json"}]})",
         "Chain", "template", "more than 32 deep"},
        {"a template whose objects would nest too deep", tallTemplateAt(SceneLoader::kMaxObjectDepth - 3),
         deepPath.substr(0, 2 * (SceneLoader::kMaxObjectDepth - 4)) + "N/Tall", "template",
         "would nest deeper than 128 levels here"},
    };
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testing_support::freshTempDir("hostile_files");
        // 40 templates, each the instance of the next.
        for (int i = 0; i < 40; ++i)
            write(dir_, "t/chain_" + std::to_string(i) + ".json",
                  R"({"root": {"name": "C", "template": "t/chain_)" + std::to_string(i + 1) + R"(.json"}})");
        // Closes the chain with a plain object, so that its length, beyond the 32 allowed, is what
        // gets refused and not a missing file.
        write(dir_, "t/chain_40.json", R"({"root": {"name": "End"}})");
        write(dir_, "t/tuned.json", R"({"root": {"name": "T", "components": [{"type": "Tuned"}]}})");
        // Each of three files instances the next a hundred times: a million objects from 10 kB.
        for (int level = 0; level < 3; ++level) {
            // Every entry but the first is preceded by a comma. With 100 instances per file,
            // bomb_0 comes to 1 + 100 + 10000 + 1000000 objects, over the limit of 250000, while
            // bomb_1 alone makes 10101 and stays under it.
            std::string kids;
            for (int i = 0; i < 100; ++i)
                kids += std::string(i ? "," : "") + R"({"template": "t/bomb_)" + std::to_string(level + 1) +
                        R"(.json"})";
            write(dir_, "t/bomb_" + std::to_string(level) + ".json",
                  R"({"root": {"name": "B", "children": [)" + kids + "]}}");
        }
        write(dir_, "t/bomb_3.json", R"({"root": {"name": "Leaf"}})");
        // A template 5 levels tall.
        write(dir_, "t/tall.json",
              R"({"root": {"name": "A", "children": [{"name": "B", "children": [)"
              R"({"name": "C", "children": [{"name": "D", "children": [{"name": "E"}]}]}]}]}})");
    }
    // The asset root for the engines of these tests: templates go under "t", the scene under test
    // beside that folder.
    std::string dir_;
};

} // namespace

TEST_F(HostileFiles, AreRefusedWithTheFileTheObjectAndTheField) {
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.what);
        // The same name is written again for each case and read by a new engine, so nothing loaded
        // for an earlier case can answer for this one.
        write(dir_, "s.json", c.scene);
        TestEngine t{dir_};
        t->registry().component<Tuned>("Tuned");
        const std::vector<LoadError> errors = SceneLoader::checkScene(t.engine(), "s.json");
        // One fitting error is enough; others may be reported beside it.
        bool match = false;
        for (const LoadError& e : errors)
            if (e.objectPath == c.objectPath && e.field == c.field &&
                e.message.find(c.message) != std::string::npos)
                match = true;
        EXPECT_TRUE(match) << allText(errors);
        // Covers the errors that did not match as well: none may come without a file or a message.
        for (const LoadError& e : errors)
            EXPECT_FALSE(e.file.empty() || e.message.empty()) << e.text();
        if (c.objectPath.empty()) {
            // Stops the test on an empty list, on which front() must not be called.
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors.front().file, "s.json");
        }
        LogCapture quiet;
        std::vector<LoadError> loadErrors;
        // Loading has to refuse the same scene that the check refused, and no root may be left in
        // the Scene region.
        EXPECT_FALSE(SceneLoader::loadScene(t.engine(), "s.json", loadErrors));
        EXPECT_TRUE(t->roots(Region::Scene).empty()) << "nothing of a refused scene is built";
    }
}

TEST_F(HostileFiles, ValuesAtTheLimitsStillLoad) {
    // These values lie at or just inside limits that the refused cases cross: 1000000 for count,
    // 500 for capacity, 3.4e38 for a float. 3.0 passes as a whole number, unlike 2.5, and 1e-999
    // is too small for a double rather than too large, which is no error.
    const std::vector<std::pair<std::string, std::string>> fields = {
        {"count", "1000000"},         {"count", "-1000000"}, {"count", "3.0"},
        {"speed", "3.4e38"},          {"speed", "1e-999"},   {"capacity", "500"},
        {"offset", "[-3.4e38, 0, 1]"}};
    for (const auto& [field, value] : fields) {
        write(dir_, "s.json", sceneWithField(field, value));
        TestEngine t{dir_};
        t->registry().component<Tuned>("Tuned");
        const auto errors = SceneLoader::checkScene(t.engine(), "s.json");
        EXPECT_TRUE(errors.empty()) << field << " = " << value << "\n" << allText(errors);
    }
    // The 127 nested objects and the leaf below them make 128 levels.
    write(dir_, "s.json", nested(SceneLoader::kMaxObjectDepth - 1));
    TestEngine t{dir_};
    EXPECT_TRUE(SceneLoader::checkScene(t.engine(), "s.json").empty()) << "exactly the deepest allowed";
}

TEST_F(HostileFiles, ACheckOfManyRootsFreesThemAll) {
    // Each root used to be erased from the root list one at a time, which made this quadratic; the
    // benchmark measures the time, this checks every root is gone and nothing else is.
    std::string s = R"({"objects": [)";
    for (int i = 0; i < 20000; ++i)
        s += std::string(i ? "," : "") + R"({"name": "R", "children": [{"name": "C"}]})";
    write(dir_, "many.json", s + "]}");
    TestEngine t{dir_};
    // Stands in the Scene region before the check begins, so clearing away the checked roots can
    // be seen to leave it alone.
    GameObject& keep = t->createObject("Keep");
    EXPECT_TRUE(SceneLoader::checkScene(t.engine(), "many.json").empty());
    EXPECT_TRUE(t->roots(Region::Prototype).empty());
    ASSERT_EQ(t->roots(Region::Scene).size(), 1u);
    EXPECT_EQ(t->roots(Region::Scene).front(), &keep);
}
