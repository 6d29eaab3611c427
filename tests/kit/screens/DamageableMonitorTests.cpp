/*
 * Checks that a DamageableMonitor writes its target's hit points to a text label when enabled and
 * after hits, and that destroying it ends its listening.
 */
#include "kit/CrowdScene.hpp"

#include "kit/battle/Damageable.hpp"
#include "kit/screens/DamageableMonitor.hpp"
#include "platform/render/TextMesh.hpp"

namespace {

using kit_test::CrowdScene;
using Vantor::Damageable;
using Vantor::Monitors::DamageableMonitor;

TEST(DamageableMonitor, ShowsHitPointsAndWhatEachHitLeaves) {
    CrowdScene s;
    auto& target = s->createObject("Target").addComponent<Damageable>();
    target.SetHitPoint(5);
    platform::GameObject& o = s->createObject("Label");
    // The object stays inactive while the references are assigned, because the monitor reads its
    // target and label on being enabled.
    o.setActive(false);
    auto& label = o.addComponent<platform::TextMesh>();
    auto& monitor = o.addComponent<DamageableMonitor>();
    monitor._damageable = &target;
    monitor._hitPointText = &label;
    o.setActive(true);
    EXPECT_EQ(label.text, "5");
    target.TakeHit(2);
    EXPECT_EQ(label.text, "3");
    // The value is not held at zero: 3 left minus a hit of 5 shows -2.
    target.TakeHit(5);
    EXPECT_EQ(label.text, "-2");

    o.setActive(false);
    o.setActive(true);
    EXPECT_EQ(target.OnTakingHit.listeners.count(), 2u) << "every enabling adds one more listener";
    EXPECT_EQ(label.text, "-2");
    monitor.SetText("boss");
    EXPECT_EQ(label.text, "boss");

    s->destroy(o);
    // The listeners are counted after one frame, giving the removal time to complete.
    s.frames(1);
    EXPECT_EQ(target.OnTakingHit.listeners.count(), 0u) << "a removed monitor is not called";
    target.SetHitPoint(1);
    target.TakeHit(1);
}

} // namespace
