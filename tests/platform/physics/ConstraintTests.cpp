// Constraint sets freeze world axes, whatever pushes the body; scene files name them.
#include "PhysicsTestScene.hpp"

using namespace physics_test;

namespace {

struct ConstraintCase {
    const char* name;
    RigidbodyConstraints set;
    bool moves[3];
    bool turns[3];
};

const ConstraintCase kSets[] = {
    {"Upright", ConstraintsUpright, {false, true, false}, {true, false, false}},
    {"Sliding", ConstraintsSliding, {false, true, true}, {true, false, false}},
    {"VerticalOnly", ConstraintsVerticalOnly, {false, true, false}, {false, false, false}},
    {"AllFrozen", ConstraintsAllFrozen, {false, false, false}, {false, false, false}},
    {"Free", ConstraintsFree, {true, true, true}, {true, true, true}},
};

void PrintTo(const ConstraintCase& c, std::ostream* os) {
    *os << c.name;
}

class ConstraintSets : public ::testing::TestWithParam<ConstraintCase> {};

} // namespace

TEST_P(ConstraintSets, PushedBodyMovesOnlyAlongFreeAxes) {
    const ConstraintCase& c = GetParam();
    PhysicsTestScene s;
    GameObject& target = s.box("Target", Vec3(0, 5, 0));
    Rigidbody& rb = s.body(target, false, false);
    rb.setConstraints(c.set);
    // A heavy ball thrown at it off-centre and at a slant, on top of a push and a twist.
    GameObject& ball = s.engine().createObject("Ball");
    ball.transform().setPosition(Vec3(-3, 3.2f, -3));
    ball.addComponent<SphereCollider>().radius = 0.4f;
    Rigidbody& ballBody = s.body(ball, false, false);
    ballBody.mass = 5;
    s.steps(1);
    ballBody.setVelocity(Vec3(6, 3.6f, 6));
    rb.addForce(Vec3(20, 20, 20));
    rb.addTorque(Vec3(3, 3, 3));
    const Vec3 start = target.transform().position();
    Ear& ear = s.ear(target);
    s.steps(40);
    EXPECT_EQ(ear.contacts, (std::vector<std::string>{"Ball"})) << "the ball hits";

    const Vec3 moved = target.transform().position() - start;
    const Quat turned = target.transform().rotation();
    const Vec3 w = rb.angularVelocity();
    const Vec3 turnAxes(turned.x, turned.y, turned.z);
    for (int i = 0; i < 3; ++i) {
        if (c.moves[i])
            EXPECT_GT(std::abs(moved[i]), 0.05f) << "axis " << i << " is free";
        else
            EXPECT_NEAR(moved[i], 0.0f, 1e-5f) << "axis " << i << " is frozen";
        if (c.turns[i]) {
            EXPECT_GT(std::abs(turnAxes[i]), 0.01f) << "rotation about axis " << i << " is free";
        } else {
            EXPECT_NEAR(turnAxes[i], 0.0f, 1e-5f) << "rotation about axis " << i << " is frozen";
            EXPECT_EQ(w[i], 0.0f);
        }
    }
    // A velocity set by code keeps frozen axes still as well.
    rb.setVelocity(Vec3(1, 1, 1));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(rb.velocity()[i], c.moves[i] ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Sets, ConstraintSets, ::testing::ValuesIn(kSets),
                         [](const ::testing::TestParamInfo<ConstraintCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(ConstraintSets, FrozenAxisStaysFrozenForABodyTumblingAboutTheOthers) {
    // A long box spinning about a slanted axis would, left to Bullet's gyroscopic term, start
    // turning about the frozen axis too.
    PhysicsTestScene s;
    GameObject& o = s.box("Tumbler", Vec3(0), Vec3(1, 2, 3));
    o.transform().setRotation(math::angleAxis(30, glm::normalize(Vec3(1, 0, 1))));
    Rigidbody& rb = s.body(o, false, false);
    rb.angularDrag = 0;
    rb.setConstraints(FreezeRotationY);
    s.steps(1);
    rb.setAngularVelocity(Vec3(10, 0, 7));
    s.steps(50);
    EXPECT_EQ(rb.angularVelocity().y, 0.0f);
    EXPECT_NEAR(glm::distance(rb.angularVelocity(), Vec3(10, 0, 7)), 0.0f, 1e-3f);
}
