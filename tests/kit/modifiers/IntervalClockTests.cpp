// The interval clocks of the trigger and shooter modifiers, ticked by the runner's Player with the
// frame time: at most one firing per tick, the rest carried over, shown members only.

#include "ModifierFixture.hpp"

#include <gtest/gtest.h>

namespace kit_modifiers_tests {
namespace {

struct ClockStep {
    float frameTime;
    bool fires;
    float timerAfter;
};

// Interval 0.1 s: a tick of 0.25 s covers two intervals and fires once; the 0.17 s left fire on
// the very next tick however short it is.
const ClockStep kSteps[] = {
    {0.06f, false, 0.06f},  {0.06f, true, 0.02f},   {0.25f, true, 0.17f},
    {0.001f, true, 0.071f}, {0.02f, false, 0.091f}, {0.01f, true, 0.001f},
};

TEST(IntervalTriggerModifier, FiresOncePerTickAndCarriesTheRemainder) {
    ModifierFixture f(6, 4, []() {});
    f.interval->_triggerInterval = 0.1f;
    f.shooter->_shootInterval = 100; // keep the guns quiet
    f.t.frames(1);
    f.interval->_timer = 0;
    int fired = 0;
    for (GameObject* m : f.members(false))
        m->getComponent<IntervalTriggerModifiable>()->OnTrigger.listeners.subscribe(
            static_cast<const void*>(&fired), Event<>::Handler([&] { ++fired; }));
    for (const ClockStep& s : kSteps) {
        SCOPED_TRACE("frame time " + std::to_string(s.frameTime));
        fired = 0;
        f.t.runner().setStepLength(s.frameTime);
        f.t.frames(1);
        EXPECT_EQ(fired, s.fires ? 4 : 0); // the four shown members, never the two hidden ones
        EXPECT_NEAR(f.interval->_timer, s.timerAfter, 1e-5f);
    }
}

TEST(ProjectileShooterModifier, EveryShownMemberFiresFromItsMuzzleAlongItsFacing) {
    ModifierFixture f(5, 3);
    f.shooter->_shootInterval = 100;
    f.interval->_triggerInterval = 100;
    f.t.seconds(1.2f); // members grown in, organised and frozen
    f.shooter->_shootInterval = 0.5f;
    f.shooter->_timer = 0;
    for (GameObject* m : f.members(true))
        m->transform().setEulerAngles({0, 90, 0});
    auto* pool = f.t->assets().load<ProjectilePool>("kit/modifiers/projectile_pool.json");
    ASSERT_TRUE(pool);
    f.t.runner().setStepLength(0.25f);
    f.t.frames(1);
    EXPECT_EQ(pool->_projectilePool->countActive(), 0);
    // Filled when the modifier met its population: a volley takes waiting projectiles.
    const int made = pool->_projectilePool->countAll();
    f.t.frames(1); // 0.5 s: one volley
    ASSERT_EQ(pool->_projectilePool->countActive(), 3);
    EXPECT_EQ(pool->_projectilePool->countAll(), made);
    const std::vector<Projectile*> flying = f.t->findObjectsOfType<Projectile>();
    ASSERT_EQ(flying.size(), 3u);
    for (GameObject* m : f.members(true)) {
        const Vec3 muzzle = ModifierFixture::level(*m, 0).transform().find("Muzzle")->position();
        const auto near = std::count_if(flying.begin(), flying.end(), [&](Projectile* p) {
            return glm::length(p->transform().position() - muzzle) < 1e-4f &&
                   glm::length(p->transform().forward() - Vec3(1, 0, 0)) < 1e-4f;
        });
        EXPECT_EQ(near, 1);
    }
    f.t.runner().setStepLength(0.02f);
    f.t.frames(5);
    for (Projectile* p : flying)
        EXPECT_NEAR(p->_rigidbody->velocity().x, 10.0f, 1e-3f);
}

} // namespace
} // namespace kit_modifiers_tests
