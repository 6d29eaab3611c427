// A dynamic body steered by code every frame, with its collider's centre off the object's origin
// and a kinematic tray riding on it, as a courier carries its load down a street.
#include "PhysicsTestScene.hpp"

#include <algorithm>
#include <cmath>

using namespace physics_test;

namespace {

/// Moves its object a fixed share of the way to a point one unit ahead in x and level with a
/// steering target in z, in every frame and every physics step.
class Steerer : public Component {
public:
    float speed = 5;
    float targetZ = 1;
    void update() override { move(engine().time().deltaTime); }
    void fixedUpdate() override { move(engine().time().fixedDeltaTime); }

private:
    void move(float dt) {
        Transform& self = transform();
        const Vec3 p = self.position();
        const Vec3 goal(p.x + 1, p.y, targetZ);
        self.setPosition(p + (goal - p) * std::clamp(speed * dt, 0.0f, 1.0f));
    }
};

struct CentreCase {
    const char* name;
    Vec3 centre;
    float heading; ///< the object's turn about y, degrees
};

const CentreCase kCentres[] = {
    {"OnAxis", {0, 0.8f, 0}, 0},
    {"OffsetSideways", {0.06f, 0.8f, 0}, 0},
    {"OffsetForward", {0, 0.8f, 0.06f}, 0},
    {"OffsetOnATurnedObject", {0, 0.8f, -0.06f}, 90},
};

void PrintTo(const CentreCase& c, std::ostream* os) {
    *os << c.name;
}

class CarriedBody : public ::testing::TestWithParam<CentreCase> {
protected:
    GameObject& courier(PhysicsTestScene& s, const CentreCase& c) {
        GameObject& o = s.engine().createObject("Courier");
        o.transform().setRotation(math::angleAxis(c.heading, math::kUp));
        Rigidbody& rb = s.body(o);
        rb.mass = 60;
        rb.constraints = FreezeRotation;
        auto& capsule = o.addComponent<CapsuleCollider>();
        capsule.radius = 0.16f;
        capsule.height = 1.6f;
        capsule.center = c.centre;
        return o;
    }
};

} // namespace

TEST_P(CarriedBody, ColliderCentreIsPlacedInTheObjectsTurnedFrame) {
    const CentreCase& c = GetParam();
    PhysicsTestScene s;
    s.box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    GameObject& o = courier(s, c);
    s.steps(20);
    // Placed by code at a new spot: the capsule stands there with its offset turned with the object.
    const Vec3 spot(3, 0, -2);
    o.transform().setPosition(spot);
    s.steps(20);
    EXPECT_NEAR(glm::distance(o.transform().position(), spot), 0.0f, 2e-3f);
    EXPECT_LT(glm::length(o.getComponent<Rigidbody>()->velocity()), 0.05f);
    const Vec3 axis = spot + o.transform().rotation() * c.centre;
    RaycastHit hit;
    ASSERT_TRUE(s.world->raycast(axis + Vec3(0, 5, 0), Vec3(0, -1, 0), 10, hit));
    EXPECT_NEAR(hit.point.y, 1.6f, 2e-3f) << "the top of the capsule is over its centre";
    // Beside the capsule, opposite its offset, is only the ground.
    const Vec3 away =
        c.centre.x != 0 || c.centre.z != 0 ? glm::normalize(Vec3(c.centre.x, 0, c.centre.z)) : Vec3(1, 0, 0);
    const Vec3 beside = axis - o.transform().rotation() * away * 0.2f;
    ASSERT_TRUE(s.world->raycast(beside + Vec3(0, 5, 0), Vec3(0, -1, 0), 10, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 2e-3f);
}

TEST_P(CarriedBody, SteeredByCodeWithATrayOverItsColliderKeepsToThePathItIsGiven) {
    const CentreCase& c = GetParam();
    PhysicsTestScene s;
    s.t.runner().setStepLength(1.0f / 60.0f); // frames without a physics step between some that have one
    s.box("Ground", Vec3(50, -0.5f, 0), Vec3(160, 1, 40));
    GameObject& o = courier(s, c);
    Rigidbody& rb = *o.getComponent<Rigidbody>();
    // The tray is held in front of the chest, low enough to cut into the capsule, and put on its
    // carry point while the body still waits kinematic, as a tray is handed over before the run.
    rb.setKinematic(true);
    GameObject& carry = s.engine().createObject("Carry Point", &o.transform());
    carry.transform().setLocalPosition(Vec3(0, 1.04f, 0.1f));
    GameObject& tray = s.box("Tray", Vec3(0, 1.04f, 8), Vec3(0.55f, 0.12f, 0.6f));
    s.body(tray, true, false);
    Ear& ear = s.ear(tray);
    Steerer& steer = o.addComponent<Steerer>();
    s.steps(10);
    tray.transform().setPosition(carry.transform().position());
    tray.transform().setParent(&carry.transform(), true);
    s.steps(1);
    rb.setKinematic(false);

    float fastest = 0;
    for (int frame = 0; frame < 239; ++frame) {
        if (frame == 119) steer.targetZ = -1;
        s.steps(1);
        fastest = std::max(fastest, glm::length(rb.velocity()));
    }
    // Only the code moved it: a twelfth of a unit in each of the 250 frames and a tenth in each
    // of the 208 physics steps.
    const Vec3 p = o.transform().position();
    EXPECT_LT(fastest, 1.0f) << "the tray it carries never pushes it";
    EXPECT_NEAR(p.x, 250 * 5.0f / 60 + 208 * 0.1f, 0.02f);
    EXPECT_NEAR(p.y, 0.0f, 0.02f);
    EXPECT_NEAR(p.z, -1.0f, 0.05f);
    EXPECT_NEAR(glm::distance(tray.transform().position(), carry.transform().position()), 0.0f, 1e-3f);
    EXPECT_EQ(ear.contacts, (std::vector<std::string>{"Courier"})) << "the two still meet and say so";
}

INSTANTIATE_TEST_SUITE_P(Centres, CarriedBody, ::testing::ValuesIn(kCentres),
                         [](const ::testing::TestParamInfo<CentreCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(CarriedBody, DynamicBodyOnAKinematicParentStillRestsOnIt) {
    // Only a body carrying a kinematic one ignores its pushes; a loose block left under the moving
    // tray it stands on is still held up by it.
    PhysicsTestScene s;
    GameObject& tray = s.box("Tray", Vec3(0, 1, 0), Vec3(2, 0.2f, 2));
    s.body(tray, true, false);
    GameObject& block = s.box("Block", Vec3(0, 1.35f, 0), Vec3(0.5f), &tray);
    Rigidbody& rb = s.body(block);
    s.steps(60);
    EXPECT_NEAR(block.transform().position().y, 1.35f, 0.02f);
    for (int i = 0; i < 60; ++i) {
        tray.transform().translate(Vec3(0.01f, 0, 0), Space::World);
        s.steps(1);
    }
    EXPECT_NEAR(block.transform().position().y, 1.35f, 0.02f) << "it did not sink into the tray";
    EXPECT_GT(block.transform().position().x, 0.5f) << "it went along";
    EXPECT_LT(glm::length(rb.velocity()), 1.5f);
}
