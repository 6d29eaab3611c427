/*
 * Loads material files from the render fixtures through the engine's assets and checks both
 * outcomes. A good file gives a Material with its shader, colours, texture and keyword-dependent
 * emission; a bad one gives null and errors that name the file, the key and the reason. Each test
 * gets its own engine from the fixture, with the render module installed before the first load.
 */
#include "support/TestEngine.hpp"

#include "platform/core/SceneLoader.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/RenderModule.hpp"

#include <gtest/gtest.h>

using namespace platform;

namespace platform {
// Readable colours in failure messages.
inline void PrintTo(const Color& c, std::ostream* os) {
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
} // namespace platform
using testing_support::TestEngine;

namespace {
class MaterialTest : public ::testing::Test {
protected:
    MaterialTest() : t(testing_support::fixturesDir() + "/render") { installRender(t.engine()); }
    // Expects the null result itself, so callers only look at the errors. It uses EXPECT because
    // gtest's ASSERT macros cannot stand in a function that returns a value.
    std::vector<LoadError> loadErrors(const std::string& path) {
        std::vector<LoadError> errors;
        EXPECT_EQ(t->assets().load(path, typeid(Material), errors), nullptr) << path;
        return errors;
    }
    TestEngine t;
};
} // namespace

TEST_F(MaterialTest, FilesGiveShaderColoursKeywordsAndTexture) {
    const Material* glow = t->assets().load<Material>("materials/glow.json");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->shader(), Material::Shader::Lit);
    EXPECT_EQ(glow->mainColor(), (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_EQ(glow->emission(), (Color{1, 128 / 255.0f, 0, 1}));

    const Material* sign = t->assets().load<Material>("materials/sign.json");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->shader(), Material::Shader::Unlit);
    EXPECT_EQ(sign->mainColor(), (Color{1, 1, 1, 0.5f}))
        << "\"_Color\" serves when there is no \"_BaseColor\"";
    EXPECT_EQ(sign->texture(), "textures/dot.png");
    EXPECT_EQ(sign->emission(), Color::black()) << "no emission without the keyword";
}

TEST_F(MaterialTest, BadFilesAreErrorsNamingFileAndKey) {
    struct Case {
        const char* path;
        const char* key;
        const char* says;
    };
    // An empty key means the file as a whole failed, so there is no key to blame. 1e39 fits a
    // double but not a float (largest about 3.4e38), so it is reported at its key; 1e999 overflows
    // a double too and is reported as malformed JSON.
    const Case cases[] = {
        {"materials/bad_key.json", "colour", "unknown key"},
        {"materials/bad_shader.json", "shader", "unknown shader"},
        {"materials/bad_color.json", "colors._BaseColor", "colour"},
        {"materials/missing_texture.json", "texture", "not found"},
        {"materials/malformed.json", "", "malformed JSON"},
        {"materials/absent.json", "", "not found"},
        {"materials/long_texture.json", "texture", "not found"}, // too long a name for the file system
        {"materials/infinite_color.json", "colors._BaseColor", "1e+39 is beyond the range of a float"},
        {"materials/overflow.json", "", "malformed JSON"}, // 1e999
    };
    for (const Case& c : cases) {
        const auto errors = loadErrors(c.path);
        // Stops here on an empty list, since the lines below read errors[0].
        ASSERT_FALSE(errors.empty()) << c.path;
        EXPECT_EQ(errors[0].file, c.path);
        EXPECT_EQ(errors[0].field, c.key) << c.path;
        EXPECT_NE(errors[0].text().find(c.says), std::string::npos) << errors[0].text();
    }
}
