// Fields a component declares required: a scene that leaves one empty is refused, naming the
// file, the object and the field; templates are checked only where a scene uses them, after the
// scene's overrides.
#include "support/TestEngine.hpp"

#include "platform/core/Engine.hpp"
#include "platform/core/SceneLoader.hpp"

#include <gtest/gtest.h>

namespace {

class Needy : public platform::Component {
public:
    platform::Ref<platform::GameObject> target;
    std::vector<platform::Ref<platform::GameObject>> items;
    static void reflect(platform::TypeBuilder<Needy>& t) {
        t.requiredField("target", &Needy::target).requiredField("items", &Needy::items);
    }
};

class RequiredFields : public ::testing::Test {
protected:
    void SetUp() override { t->registry().component<Needy>("Needy"); }
    testing_support::TestEngine t{testing_support::fixturesDir()};
};

TEST_F(RequiredFields, AnUnsetReferenceAndAnEmptyListAreReportedWhereTheyAre) {
    const auto errors = platform::SceneLoader::checkScene(t.engine(), "core/required_missing.json");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].file, "core/required_missing.json");
    EXPECT_EQ(errors[0].objectPath, "Root/Child");
    EXPECT_EQ(errors[0].field, "target");
    EXPECT_EQ(errors[1].objectPath, "Other");
    EXPECT_EQ(errors[1].field, "items");
    EXPECT_FALSE(t->scenes().loadPathNow("core/required_missing.json"));
    EXPECT_EQ(t->findObjectOfType<Needy>(), nullptr) << "nothing of a refused scene comes alive";
}

TEST_F(RequiredFields, ATemplateMayLeaveThemToTheSceneThatSetsThemByOverrides) {
    EXPECT_TRUE(
        platform::SceneLoader::checkScene(t.engine(), "core/required_through_overrides.json").empty());
    ASSERT_TRUE(t->scenes().loadPathNow("core/required_through_overrides.json"));
    Needy* needy = t->findObjectOfType<Needy>();
    ASSERT_NE(needy, nullptr);
    EXPECT_EQ(needy->target.get(), t->find("Anchor"));
}

} // namespace
