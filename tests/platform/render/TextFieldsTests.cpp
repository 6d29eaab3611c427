#include "support/TestEngine.hpp"

#include "platform/core/SceneLoader.hpp"
#include "platform/render/RenderModule.hpp"
#include "platform/render/TextMesh.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiModule.hpp"

#include <gtest/gtest.h>

using namespace platform;

// 3D texts line up their lines (Left, Center, Right); labels sit at one of nine anchors in their
// rectangle. Both fields are called "alignment" in scene files, and one program reads both.
TEST(TextFields, SceneFilesSetLineAlignmentOn3DTextsAndAnchorsOnLabels) {
    testing_support::TestEngine t(testing_support::fixturesDir() + "/render");
    installRender(t.engine());
    installUi(t.engine());
    std::vector<LoadError> errors;
    ASSERT_TRUE(SceneLoader::loadScene(t.engine(), "scenes/texts.json", errors))
        << (errors.empty() ? "" : errors[0].text());
    const TextMesh* sign = t->find("Sign")->getComponent<TextMesh>();
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->alignment, TextMeshAlignment::Right);
    EXPECT_EQ(sign->anchor, TextAnchor::LowerLeft);
    const Text* score = t->find("Score")->getComponent<Text>();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->alignment, TextAnchor::UpperRight);

    const auto check = SceneLoader::checkScene(t.engine(), "scenes/text_mesh_anchor_as_alignment.json");
    ASSERT_EQ(check.size(), 1u) << "an anchor is no line alignment";
    EXPECT_NE(check[0].text().find("UpperRight"), std::string::npos) << check[0].text();
}
