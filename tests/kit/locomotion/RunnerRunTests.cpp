// A headless run through the input layer only: a scripted drag on the real joystick of a canvas
// steers a runner that leads a crowd of 20, which organises around its gathering point and freezes.

#include "RunnerFixture.hpp"

#include "kit/input/UIJoystick.hpp"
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

GameObject& uiElement(Engine& e, const std::string& name, GameObject& parent, Vec2 size) {
    GameObject& o = e.createObject(name, &parent.transform());
    RectTransform& rt = o.addComponent<RectTransform>();
    rt.setSizeDelta(size);
    o.addComponent<Image>();
    return o;
}

bool allFrozen(const CrowdManager& crowd) {
    for (const auto& m : crowd.ShownPopulatedEntities())
        if (!m->_rigidbody->isKinematic) return false;
    return true;
}

TEST(RunnerRun, AScriptedDragSteersTheRunnerAndItsCrowdGathersThenFreezes) {
    RunnerFixture f;
    installInput(f.t.engine());
    installUi(f.t.engine());
    f.buildPlayer(20, 20);

    GameObject& canvas = f.t->createObject("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& background = uiElement(f.t.engine(), "Joystick Background", canvas, {240, 240});
    CanvasGroup& group = background.addComponent<CanvasGroup>();
    uiElement(f.t.engine(), "Knob", background, {90, 90});
    GameObject& host = f.t->createObject("Joystick", &canvas.transform());
    host.setActive(false);
    auto& joystick = host.addComponent<Vantor::UIJoystick>();
    joystick._background = &group;
    joystick._inputChannelSO = f.channel;
    host.setActive(true);

    // Scene start: the crowd of 20 appears and starts organising around its gathering point.
    f.t.frames(1);
    ASSERT_EQ(f.crowd->ShownPopulatedEntities().size(), 20u);
    EXPECT_TRUE(f.crowd->_canMovePopulatedEntities);
    const Vec3 start = f.position();

    // Press, drag 30 % of the width to the right over half a second, hold, release.
    const std::uint64_t down = f.t->time().frameCount + 1;
    Input& input = *f.t->subsystem<Input>();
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

    f.t.frames(30); // half-way through the organising second
    EXPECT_TRUE(f.crowd->_canMovePopulatedEntities);
    EXPECT_FALSE(allFrozen(*f.crowd));
    EXPECT_NEAR(joystick._joystickValue.x, 1.0f, 1e-6f);

    f.t.seconds(f.crowd->_organizeDurationInSeconds - 0.5f + 0.05f);
    EXPECT_FALSE(f.crowd->_canMovePopulatedEntities);
    EXPECT_TRUE(allFrozen(*f.crowd));

    // Gathered: every member close to the gathering point, their middle nearly on it.
    const Vec3 point = f.organizingPoint->transform().position();
    Vec3 middle(0);
    std::vector<Vec3> local;
    for (const auto& m : f.crowd->ShownPopulatedEntities()) {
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
    f.t.frames(60);
    for (std::size_t i = 0; i < local.size(); ++i) {
        const Vec3 now = f.crowd->ShownPopulatedEntities()[i]->transform().localPosition();
        EXPECT_NEAR(glm::length(now - local[i]), 0.0f, 1e-4f) << "member " << i;
    }

    // The drag moved the runner right and the press started it running forward.
    const Vec3 moved = f.position() - start;
    EXPECT_GT(moved.x, 3.0f);
    EXPECT_GT(moved.z, 3.0f);
    EXPECT_NEAR(moved.y, 0.0f, 0.05f);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f); // released: opacity back
    EXPECT_EQ(joystick._joystickValue, Vec2(0));
}

} // namespace
} // namespace kit_locomotion_tests
