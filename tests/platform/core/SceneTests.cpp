/*
 * Loads small fixture scenes and checks which objects survive a change of scene, what a dump
 * contains and how a broken file is refused. The fixture tests share a build list of two scenes
 * and their registered component types; a load asked for with loadScene waits for the next frame,
 * while loadNow acts at once. The parameterised test gives one faulty file per case first to
 * checkScene for its errors and then to the loader, which must leave the scene empty.
 */
#include "support/TestEngine.hpp"

#include "platform/core/SceneDump.hpp"
#include "platform/core/SceneLoader.hpp"

#include <gtest/gtest.h>

using namespace platform;
using testing_support::TestEngine;

namespace {
class Keeper : public Component {
public:
    static inline Ref<Keeper> instance;
    int loadsSeen = 0;
    // The first Keeper to wake becomes the instance and its object moves to the persistent region;
    // a later one finds the claim taken and its object goes.
    void awake() override { claimPersistentSingleton(instance, this); }
};

class Marker : public Component {
public:
    std::string label;
    static void reflect(TypeBuilder<Marker>& t) { t.field("label", &Marker::label); }
};

class RefHolder : public Component {
public:
    Ref<GameObject> peer;
    static void reflect(TypeBuilder<RefHolder>& t) { t.field("peer", &RefHolder::peer); }
};

struct SceneFixture : ::testing::Test {
    TestEngine t{testing_support::fixturesDir()};
    void SetUp() override {
        // The static outlives the engine of a single test, so it is cleared before the next scene
        // can wake a Keeper.
        Keeper::instance = nullptr;
        t->registry().component<Keeper>("Keeper");
        t->registry().component<Marker>("Marker");
        t->scenes().setBuildList({"core/scene_a.json", "core/scene_b.json"});
    }
};
} // namespace

TEST_F(SceneFixture, LoadReplacesTheSceneBetweenFramesAndKeepsPersistentObjects) {
    ASSERT_TRUE(t->scenes().loadNow(0));
    EXPECT_EQ(t->scenes().activeBuildIndex(), 0);
    ASSERT_NE(t->find("Only In A"), nullptr);
    Keeper* keeper = Keeper::instance.get();
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->gameObject().region(), Region::Persistent);

    t->scenes().loadScene(1);
    EXPECT_NE(t->find("Only In A"), nullptr) << "a load never happens in the middle of a frame";
    t.frames(1);
    EXPECT_EQ(t->scenes().activeBuildIndex(), 1);
    EXPECT_EQ(t->find("Only In A"), nullptr);
    EXPECT_NE(t->find("Only In B"), nullptr);
    EXPECT_EQ(Keeper::instance.get(), keeper) << "the persistent singleton survives";

    // Scene A again brings a second keeper, which removes its own object.
    t->scenes().loadScene(0);
    t.frames(2);
    EXPECT_EQ(Keeper::instance.get(), keeper);
    EXPECT_EQ(t->findObjectsOfType<Keeper>().size(), 1u);
    EXPECT_NE(t->find("Only In A"), nullptr);
}

TEST_F(SceneFixture, AnUnknownBuildIndexIsLoggedAndIgnored) {
    LogCapture log;
    ASSERT_TRUE(t->scenes().loadNow(0));
    t->scenes().loadScene(7);
    t.frames(1);
    EXPECT_EQ(t->scenes().activeBuildIndex(), 0);
    EXPECT_TRUE(log.contains("no scene with build index 7"));
}

TEST_F(SceneFixture, DumpShowsObjectsAndRegisteredFields) {
    ASSERT_TRUE(t->scenes().loadNow(1));
    const Json d = dumpScene(t.engine());
    EXPECT_EQ(d["buildIndex"], 1);
    // Guards against a dump without the object, which would otherwise skip the checks inside the
    // loop and pass.
    bool found = false;
    for (const Json& o : d["objects"])
        if (o["name"] == "Only In B") {
            found = true;
            EXPECT_EQ(o["position"], Json::array({1.0, 2.0, 3.0}));
            EXPECT_EQ(o["components"][0]["type"], "Marker");
            EXPECT_EQ(o["components"][0]["fields"]["label"], "b");
        }
    EXPECT_TRUE(found);
}

// One faulty fixture and the error expected from it. message need only occur somewhere in the
// reported text, while the other three must be equal.
struct LoaderErrorCase {
    const char* file;
    const char* objectPath;
    const char* field;
    const char* message;
};

class LoaderErrors : public ::testing::TestWithParam<LoaderErrorCase> {};

TEST_P(LoaderErrors, NameFileObjectPathAndField) {
    TestEngine t{testing_support::fixturesDir()};
    t->registry().component<Marker>("Marker");
    t->registry().component<RefHolder>("RefHolder");
    const LoaderErrorCase& c = GetParam();
    const auto errors = SceneLoader::checkScene(t.engine(), c.file);
    ASSERT_FALSE(errors.empty());
    bool match = false;
    for (const LoadError& e : errors)
        if (e.file == c.file && e.objectPath == c.objectPath && e.field == c.field &&
            e.message.find(c.message) != std::string::npos)
            match = true;
    // The text of every reported error goes into the failure output, since one match among several
    // is enough to pass.
    std::string all;
    for (const LoadError& e : errors)
        all += e.text() + "\n";
    EXPECT_TRUE(match) << all;
    // A scene with errors does not load at all.
    LogCapture log;
    std::vector<LoadError> loadErrors;
    EXPECT_FALSE(SceneLoader::loadScene(t.engine(), c.file, loadErrors));
    EXPECT_TRUE(t->roots(Region::Scene).empty());
}

// A missing template is charged to the object that uses it, Gate, and its template field, while a
// missing scene file has neither object path nor field to name.
INSTANTIATE_TEST_SUITE_P(
    Core, LoaderErrors,
    ::testing::Values(
        LoaderErrorCase{"core/bad_type.json", "Root/Child", "type", "unknown component type \"Nope\""},
        LoaderErrorCase{"core/bad_field.json", "Root", "labell", "unknown field of Marker"},
        LoaderErrorCase{"core/bad_reference.json", "Root", "peer", "unknown reference \"#ghost\""},
        LoaderErrorCase{"core/bad_template.json", "Gate", "template", "file not found"},
        LoaderErrorCase{"core/bad_value.json", "Root", "label", "expected a string"},
        LoaderErrorCase{"core/missing.json", "", "", "file not found"},
        LoaderErrorCase{"core/malformed.json", "", "", "malformed JSON"},
        LoaderErrorCase{"../outside.json", "", "", "not a path under assets/"}));
