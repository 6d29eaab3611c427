/*
 * Checks how findScenePath turns a typed scene path into one relative to the assets folder, or
 * into an error text. The fixture creates real files and moves the process into their folder,
 * since the answer depends both on which files exist and on the current folder. One test covers
 * accepted spellings, the other the refusals and their wording.
 */
#include "support/TestEngine.hpp"

#include "platform/app/ScenePath.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {
// A project folder with an assets folder and a file beside it, entered as the current folder.
class ScenePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        project = fs::path(testing_support::freshTempDir("scene_path"));
        fs::create_directories(project / "assets/kit/scenes");
        std::ofstream(project / "assets/kit/scenes/title.json") << "{}";
        std::ofstream(project / "outside.json") << "{}";
        before = fs::current_path();
        fs::current_path(project);
    }
    // The current folder belongs to the whole process, so leaving it changed would make later
    // tests resolve relative paths against this temporary project.
    void TearDown() override { fs::current_path(before); }
    std::string root() const { return (project / "assets").string(); }
    fs::path project, before;
};
} // namespace

TEST_F(ScenePathTest, EverySpellingOfAFileInsideTheAssetsFolderGivesItsAssetPath) {
    const std::string inside[] = {
        "kit/scenes/title.json",                             // under the assets folder
        "assets/kit/scenes/title.json",                      // from the current folder
        (project / "assets/kit/scenes/title.json").string(), // absolute
        "./assets/kit/../kit/scenes/title.json",             // not normalised
        (project / "assets/kit/scenes/../scenes/title.json").string(),
    };
    for (const std::string& given : inside) {
        const ScenePath p = findScenePath(given, root());
        EXPECT_TRUE(p.ok()) << given << ": " << p.error;
        EXPECT_EQ(p.asset, "kit/scenes/title.json") << given;
    }
    // From here assets/kit/scenes/title.json would literally mean
    // assets/kit/assets/kit/scenes/title.json, which was not created, so it has to be found
    // through the assets folder's name. Conversely, scenes/title.json exists under the current
    // folder but not directly under assets/.
    fs::current_path(project / "assets/kit");
    EXPECT_EQ(findScenePath("assets/kit/scenes/title.json", root()).asset, "kit/scenes/title.json")
        << "a path starting with the assets folder's name, typed from anywhere";
    EXPECT_EQ(findScenePath("scenes/title.json", root()).asset, "kit/scenes/title.json")
        << "a path from the current folder inside assets/";
}

TEST_F(ScenePathTest, AFileMissingOrOutsideTheAssetsFolderSaysWhereScenesAreLookedUp) {
    // outside.json is a real file, so assets/../outside.json has to be refused for where it leads,
    // not for being missing.
    const std::pair<std::string, const char*> cases[] = {
        {"kit/scenes/none.json", "the scene kit/scenes/none.json does not exist"},
        {"outside.json", "the scene outside.json is not inside the assets folder"},
        {(project / "outside.json").string(), "is not inside the assets folder"},
        {"assets/../outside.json", "is not inside the assets folder"},
        {"kit/scenes", "does not exist"}, // a folder is not a scene
        {"", "--scene names no file"},
    };
    for (const auto& [given, says] : cases) {
        const ScenePath p = findScenePath(given, root());
        EXPECT_FALSE(p.ok()) << given;
        EXPECT_NE(p.error.find(says), std::string::npos) << given << ": " << p.error;
        EXPECT_NE(p.error.find("scenes are looked up under " + root()), std::string::npos) << p.error;
    }
}
