// What forces, impulses, mass, drag and gravity do to a body over one physics step.
#include "PhysicsTestScene.hpp"

#include "platform/physics/bullet/Scene.hpp"

#include <functional>

using namespace physics_test;

namespace {

// Pushes bodies about and compares their speeds and places with values worked out from the step of
// 0.02 s, then checks how settings written to a body travel on. Two tests read the result through
// the body's own methods and transform, one looks at the Bullet body underneath, and the last
// watches the shared settings epoch without stepping at all. Where a body is stepped before it is
// pushed or measured, that puts it in the world first and keeps the first step out of the sums.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float speedAfterOneStep; // a push of 2 along x on a body of mass 2, step 0.02 s
};

// Force and Impulse are divided by the mass, Force and Acceleration are multiplied by the step.
// The results are 0.02, 0.04, 1 and 2, all different, so mixing up two modes cannot pass.
const ForceCase kModes[] = {
    {"Force", ForceMode::Force, 2.0f / 2.0f * 0.02f},
    {"Acceleration", ForceMode::Acceleration, 2.0f * 0.02f},
    {"Impulse", ForceMode::Impulse, 2.0f / 2.0f},
    {"VelocityChange", ForceMode::VelocityChange, 2.0f},
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.name;
}

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

} // namespace

TEST_P(ForceModes, OnePushChangesTheVelocityByTheRightAmountOnce) {
    PhysicsTestScene s;
    GameObject& o = s.box("Body", Vec3(0));
    Rigidbody& rb = s.body(o, false, false);
    rb.setMass(2);
    s.steps(1);
    rb.addForce(Vec3(2, 0, 0), GetParam().mode);
    s.steps(1);
    EXPECT_NEAR(rb.velocity().x, GetParam().speedAfterOneStep, 1e-5f);
    // A force left in place would add its share again each step: for Force, 0.02 would have grown
    // to 0.08 by the end of these three.
    s.steps(3);
    EXPECT_NEAR(rb.velocity().x, GetParam().speedAfterOneStep, 1e-5f) << "a push is not repeated";
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes, ::testing::ValuesIn(kModes),
                         [](const ::testing::TestParamInfo<ForceCase>& i) {
                             // This becomes part of the test's name, so names in the table must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(i.param.name);
                         });

TEST(Rigidbody, GravityDragAndKinematicBodiesIgnoringPushes) {
    PhysicsTestScene s;
    GameObject& faller = s.box("Faller", Vec3(0, 100, 0));
    Rigidbody& fall = s.body(faller);
    GameObject& slow = s.box("Slow", Vec3(10, 0, 0));
    Rigidbody& drag = s.body(slow, false, false);
    drag.setDrag(5);
    GameObject& fixed = s.box("Fixed", Vec3(20, 0, 0));
    Rigidbody& kin = s.body(fixed, true);
    s.steps(1);
    drag.setVelocity(Vec3(1, 0, 0));
    kin.addForce(Vec3(100, 0, 0), ForceMode::Impulse);
    kin.setVelocity(Vec3(5, 0, 0));
    // Read after the first step, so the difference below covers exactly the next 50 steps, which
    // is one second.
    const float startSpeed = fall.velocity().y;
    s.steps(50);
    EXPECT_NEAR(fall.velocity().y - startSpeed, -9.81f, 0.01f) << "one second of gravity";
    // Each step divides the speed by 1.1, leaving about 0.0085 after 50. The tolerance is tight
    // enough to tell this from a smooth exponential decay, which would leave about 0.0067.
    EXPECT_NEAR(drag.velocity().x, std::pow(1.0f / (1.0f + 5 * 0.02f), 50.0f), 1e-3f);
    // Compared exactly: neither the impulse nor the velocity set above may shift a kinematic body
    // at all.
    EXPECT_EQ(fixed.transform().position(), Vec3(20, 0, 0));

    s.world->gravity = Vec3(0, 0, -1);
    const Vec3 before = fall.velocity();
    s.steps(10);
    // Ten steps are 0.2 s at an acceleration of 1. The y speed must also stop changing, which
    // shows the old gravity was replaced and not added to.
    EXPECT_NEAR(fall.velocity().z - before.z, -0.2f, 1e-3f) << "the world's gravity applies when changed";
    EXPECT_NEAR(fall.velocity().y, before.y, 1e-4f);
    fall.setUseGravity(false);
    const Vec3 coasting = fall.velocity();
    s.steps(10);
    // Switching gravity off stops the pull but keeps the speed already gained.
    EXPECT_NEAR(glm::distance(fall.velocity(), coasting), 0.0f, 1e-3f);
}

TEST(Rigidbody, KinematicBodyMovedWithMovePositionPushesDynamicOnes) {
    PhysicsTestScene s;
    s.box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    GameObject& pusher = s.box("Pusher", Vec3(-3, 0.5f, 0), Vec3(1, 1, 3));
    Rigidbody& p = s.body(pusher, true);
    GameObject& crate = s.box("Crate", Vec3(0, 0.5f, 0));
    s.body(crate);
    s.steps(20);
    for (int i = 0; i < 100; ++i) {
        // Each target is taken from the current position, so one step must follow each move. 0.04
        // in 0.02 s makes the pusher travel at 2 units a second, closing the gap of 2 to the crate
        // halfway through the loop.
        p.movePosition(p.position() + Vec3(0.04f, 0, 0));
        s.steps(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-3f) << "the transform follows the moves";
    // The pusher's front face ends at x = 1.5, which puts a crate still in front of it at about 2.
    // The bound of 1.4 leaves slack and is still far from where the crate began, at 0.
    EXPECT_GT(crate.transform().position().x, 1.4f) << "the crate was shoved ahead";
}

// Every setting of a sleeping body, written directly (alone in its step, with nothing else
// written anywhere), reaches Bullet by the next step.
TEST(Rigidbody, EverySettingWrittenDirectlyOnASleepingBodyTakesEffect) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> write;
        std::function<bool(const btRigidBody&)> applied;
    };
    // Each row pairs a plain write to the field with what Bullet should then hold. Both mass rows
    // end at 4, an inverse mass of 0.25; the second gets there by multiplying, so reading and
    // writing in one expression is covered too.
    const Case cases[] = {
        {"mass", [](Rigidbody& rb) { rb.mass = 4; },
         [](const btRigidBody& b) { return b.getInvMass() == 0.25f; }},
        {"mass, compound", [](Rigidbody& rb) { rb.mass *= 4; },
         [](const btRigidBody& b) { return b.getInvMass() == 0.25f; }},
        {"isKinematic", [](Rigidbody& rb) { rb.isKinematic = true; },
         [](const btRigidBody& b) { return b.isKinematicObject(); }},
        {"useGravity", [](Rigidbody& rb) { rb.useGravity = false; },
         [](const btRigidBody& b) { return b.getGravity().isZero(); }},
        {"drag", [](Rigidbody& rb) { rb.drag = 5; },
         [](const btRigidBody& b) { return b.getLinearDamping() > 0.5f; }},
        {"angularDrag", [](Rigidbody& rb) { rb.angularDrag = 0; },
         [](const btRigidBody& b) { return b.getAngularDamping() == 0; }},
        {"constraints", [](Rigidbody& rb) { rb.constraints = FreezePosition; },
         [](const btRigidBody& b) { return b.getLinearFactor().isZero(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each row keeps the write under test the only one, so no other change
        // can carry it to Bullet.
        PhysicsTestScene s;
        s.box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
        GameObject& crate = s.box("Crate", Vec3(0, 0.5f, 0));
        Rigidbody& rb = s.body(crate);
        s.steps(150);
        ASSERT_TRUE(rb.isSleeping());
        const btRigidBody* body = nullptr;
        const btCollisionObjectArray& objects = s.world->scene().world().getCollisionObjectArray();
        // The array holds every collision object, so the floor is skipped as static and the crate
        // is what remains. The pointer is used again after the write and the step, so the setting
        // has to reach this same Bullet object.
        for (int i = 0; i < objects.size(); ++i)
            if (const btRigidBody* b = btRigidBody::upcast(objects[i]); b && !b->isStaticObject()) body = b;
        ASSERT_NE(body, nullptr);
        // Guards against a row that proves nothing because the default already meets its
        // condition.
        ASSERT_FALSE(c.applied(*body));
        c.write(rb);
        s.steps(1);
        EXPECT_TRUE(c.applied(*body));
    }
}

// A crowd makes every member dynamic again each step: a write of the value a setting already holds
// must not send the next step through every setting in the world, while any real change must.
TEST(Rigidbody, OnlyWritesThatChangeASettingStampIt) {
    PhysicsTestScene s;
    GameObject& o = s.box("Crate", Vec3(0, 0.5f, 0));
    Rigidbody& rb = s.body(o);
    // All three shapes sit on one object to cover the collider settings as well. These references
    // are used after more components are added, so adding one must not move the others.
    BoxCollider& box = *o.getComponent<BoxCollider>();
    SphereCollider& sphere = o.addComponent<SphereCollider>();
    CapsuleCollider& capsule = o.addComponent<CapsuleCollider>();
    struct Case {
        const char* name;
        std::function<void()> same, changed;
    };
    // The rows share these objects and run in order, so changes pile up. The same-value writes
    // mostly read the current value when called; size and isTrigger write their starting values,
    // which holds as long as no earlier row changes them.
    const Case cases[] = {
        {"mass", [&] { rb.mass = rb.mass.get(); }, [&] { rb.mass = 2; }},
        {"isKinematic", [&] { rb.setKinematic(rb.isKinematic); }, [&] { rb.setKinematic(!rb.isKinematic); }},
        {"useGravity", [&] { rb.useGravity = rb.useGravity.get(); }, [&] { rb.useGravity = !rb.useGravity; }},
        {"drag", [&] { rb.drag = rb.drag.get(); }, [&] { rb.drag += 1; }},
        {"constraints", [&] { rb.constraints = rb.constraints.get(); },
         [&] { rb.constraints = FreezeRotation; }},
        {"center", [&] { box.center = box.center.get(); }, [&] { box.center = Vec3(0, 1, 0); }},
        {"size", [&] { box.size = Vec3(1); }, [&] { box.size = Vec3(1, 2, 1); }},
        {"isTrigger", [&] { sphere.isTrigger = false; }, [&] { sphere.isTrigger = true; }},
        {"radius", [&] { sphere.radius = sphere.radius.get(); }, [&] { sphere.radius = 0.25f; }},
        {"direction", [&] { capsule.direction = capsule.direction.get(); }, [&] { capsule.direction = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One reading serves both checks: the same-value write must leave the epoch alone, so the
        // real change can still be compared with it.
        const std::uint64_t before = PhysicsSettings::epoch();
        c.same();
        EXPECT_EQ(PhysicsSettings::epoch(), before);
        c.changed();
        EXPECT_NE(PhysicsSettings::epoch(), before);
    }
}
