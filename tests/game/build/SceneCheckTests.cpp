// A scene that leaves out a reference the build components cannot work without is refused, at load
// and by the checker, with the scene, the object and the field named.

#include "support/TestEngine.hpp"

#include "game/Game.hpp"
#include "game/build/BuildManager.hpp"
#include "platform/app/Platform.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/LoadError.hpp"
#include "platform/core/SceneLoader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>

// Runs the checker on one scene file and compares the object and field pairs it reports with the
// expected four, then tries to load the same path and expects a refusal with no BuildManager left
// behind. The platform is installed and the game registered before either step, as the scene uses
// components from both.
TEST(SceneCheck, MissingReferencesAreNamedByObjectAndFieldAndTheSceneIsNotLoaded) {
    testing_support::TestEngine t(testing_support::fixturesDir());
    platform::PlatformOptions p;
    p.services.dataDir = testing_support::freshTempDir("build");
    platform::installPlatform(t.engine(), p);
    registerGame(t.engine());

    constexpr const char* kScene = "game/build/missing_refs.json";
    const std::vector<platform::LoadError> errors = platform::SceneLoader::checkScene(t.engine(), kScene);
    // A set ignores the order of the errors and any repeats, but a missing or additional pair
    // still fails the comparison.
    std::set<std::tuple<std::string, std::string>> named;
    for (const platform::LoadError& e : errors) {
        EXPECT_EQ(e.file, kScene);
        named.emplace(e.objectPath, e.field);
    }
    const std::set<std::tuple<std::string, std::string>> expected{{"Stage", "platform"},
                                                                  {"Screen", "mainCamera"},
                                                                  {"Screen", "startButton"},
                                                                  {"Screen/Slot/Button", "UIBlock"}};
    EXPECT_EQ(named, expected);

    EXPECT_FALSE(t->scenes().loadPathNow(kScene));
    EXPECT_EQ(t->findObjectOfType<BuildManager>(true), nullptr);
}
