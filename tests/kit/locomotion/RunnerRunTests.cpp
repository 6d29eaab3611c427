// A headless run through the input layer only: a scripted drag on the real joystick of a canvas
// steers a runner that leads a crowd of 20, which organises around its gathering point and freezes.

#include "RunnerFixture.hpp"

#include "kit/input/UIJoystick.hpp"
#include "kit/modifiers/AnimationModifiable.hpp"
#include "platform/core/SceneLoader.hpp"
#include "platform/input/Input.hpp"
#include "platform/input/InputModule.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/CanvasGroup.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/UiModule.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kit_locomotion_tests {
namespace {

bool allFrozen(const CrowdManager& crowd) {
    for (const auto& m : crowd.ShownPopulatedEntities())
        if (!m->_rigidbody->isKinematic) return false;
    return true;
}

TEST(RunnerRun, AScriptedDragSteersTheRunnerAndItsCrowdGathersThenFreezes) {
    testing_support::TestEngine t{testing_support::fixturesDir()};
    installInput(t.engine());
    installUi(t.engine());
    installPhysics(t.engine());
    installTweens(t.engine());
    Vantor::registerKit(t.engine());
    t->subsystem<PhysicsWorld>()->setLayerCollision(kMemberLayer, kRunnerLayer, false);
    std::vector<LoadError> errors;
    ASSERT_TRUE(SceneLoader::loadScene(t.engine(), "kit/locomotion/runner_scene.json", errors))
        << (errors.empty() ? "" : errors.front().text());
    GameObject& runner = *t->find("Runner");
    auto* crowd = runner.getComponent<CrowdManager>();
    auto* joystick = t->findObjectOfType<Vantor::UIJoystick>();
    ASSERT_TRUE(crowd && joystick);
    CanvasGroup& group = *joystick->_background;
    GameObject& gatheringPoint = *t->find("Organizing Point");
    const auto position = [&] { return runner.transform().position(); };

    // Scene start: the crowd of 20 appears and starts organising around its gathering point.
    t.frames(1);
    ASSERT_EQ(crowd->ShownPopulatedEntities().size(), 20u);
    EXPECT_TRUE(crowd->_canMovePopulatedEntities);
    const Vec3 start = position();

    // Press, drag 30 % of the width to the right over half a second, hold, release.
    const std::uint64_t down = t->time().frameCount + 1;
    Input& input = *t->subsystem<Input>();
    const Vec2 from{300, 500};
    const Vec2 to = from + Vec2(0.3f * 1080, 0);
    for (int i = 0; i <= 30; ++i) {
        if (i == 0)
            input.script().press(down, from);
        else
            input.script().move(down + static_cast<std::uint64_t>(i),
                                from + (to - from) * (static_cast<float>(i) / 30));
    }
    input.script().release(down + 90, to);

    t.frames(30); // half-way through the organising second
    EXPECT_TRUE(crowd->_canMovePopulatedEntities);
    EXPECT_FALSE(allFrozen(*crowd));
    EXPECT_NEAR(joystick->_joystickValue.x, 1.0f, 1e-6f);
    // The press started the run clip on every member.
    for (const auto& m : crowd->ShownPopulatedEntities())
        EXPECT_EQ(m->getComponent<Vantor::Modifiables::AnimationModifiable>()->_playingAnimationName,
                  "RunLegacy");

    t.seconds(crowd->_organizeDurationInSeconds - 0.5f + 0.05f);
    EXPECT_FALSE(crowd->_canMovePopulatedEntities);
    EXPECT_TRUE(allFrozen(*crowd));

    // Gathered: every member close to the gathering point, their middle nearly on it.
    const Vec3 point = gatheringPoint.transform().position();
    Vec3 middle(0);
    std::vector<Vec3> local;
    for (const auto& m : crowd->ShownPopulatedEntities()) {
        const Vec3 p = m->transform().position();
        middle += p / 20.0f;
        EXPECT_LT(glm::length(Vec2(p.x - point.x, p.z - point.z)), 1.6f);
        local.push_back(m->transform().localPosition());
    }
    EXPECT_LT(glm::length(Vec2(middle.x - point.x, middle.z - point.z)), 0.5f);
    // Not heaped on one spot: the capsules (radius 0.25) pushed each other apart.
    float closest = 1e9f;
    for (std::size_t i = 0; i < local.size(); ++i)
        for (std::size_t j = i + 1; j < local.size(); ++j)
            closest = std::min(closest, glm::length(Vec2(local[i].x - local[j].x, local[i].z - local[j].z)));
    EXPECT_GT(closest, 0.4f);

    // Frozen: members ride along with the runner without shifting inside the crowd.
    t.frames(60);
    for (std::size_t i = 0; i < local.size(); ++i) {
        const Vec3 now = crowd->ShownPopulatedEntities()[i]->transform().localPosition();
        EXPECT_NEAR(glm::length(now - local[i]), 0.0f, 1e-4f) << "member " << i;
    }

    // The drag moved the runner right and the press started it running forward.
    const Vec3 moved = position() - start;
    EXPECT_GT(moved.x, 3.0f);
    EXPECT_GT(moved.z, 3.0f);
    EXPECT_NEAR(moved.y, 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f); // released: opacity back
    EXPECT_EQ(joystick->_joystickValue, Vec2(0));
}

} // namespace
} // namespace kit_locomotion_tests
