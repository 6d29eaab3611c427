// Which kinds of pairs report trigger-entry and first contact, once per meeting, to whom.
#include "PhysicsTestScene.hpp"

#include <functional>

using namespace physics_test;

namespace {

// Who moves A: the simulation, a direct change of its transform, or its controller's move. It has
// to suit what build makes, because part expects a Rigidbody for Gravity, and meet and part expect
// a CharacterController for Controller.
enum class Drive { Gravity, Code, Controller };

struct PairCase {
    const char* name;
    /// Builds the mover "A" (starting at y = 3) and the still "B" (around the origin).
    std::function<void(PhysicsTestScene&, GameObject*& a, GameObject*& b)> build;
    Drive drive;
    int triggers; // per meeting, heard by each side
    int contacts;
};

// B's top face is at y = 0.5. A kind other than "kinematic" or "trigger" leaves a plain static
// collider. The conversion to std::string makes the comparison one of text; two const char
// pointers would compare addresses.
GameObject& still(PhysicsTestScene& s, const char* kind) {
    GameObject& b = s.box("B", Vec3(0), Vec3(2, 1, 2));
    if (std::string(kind) == "kinematic") s.body(b, true);
    if (std::string(kind) == "trigger") b.getComponent<BoxCollider>()->isTrigger = true;
    return b;
}

// The expected counts follow one pattern: a contact takes two solid colliders with a rigid body on
// at least one side, a trigger entry takes a trigger and a body or controller on at least one
// side. Two colliders without either report nothing, even when code moves one into the other.
const PairCase kCases[] = {
    {"DynamicOnStatic",
     [](PhysicsTestScene& s, GameObject*& a, GameObject*& b) {
         b = &still(s, "static");
         a = &s.box("A", Vec3(0, 3, 0));
         s.body(*a);
     },
     Drive::Gravity, 0, 1},
    {"KinematicOnStatic",
     [](PhysicsTestScene& s, GameObject*& a, GameObject*& b) {
         b = &still(s, "static");
         a = &s.box("A", Vec3(0, 3, 0));
         s.body(*a, true);
     },
     Drive::Code, 0, 1},
    {"KinematicOnKinematic",
     [](PhysicsTestScene& s, GameObject*& a, GameObject*& b) {
         b = &still(s, "kinematic");
         a = &s.box("A", Vec3(0, 3, 0));
         // Neither side can be pushed by the other, yet the meeting still counts as a contact.
         s.body(*a, true);
     },
     Drive::Code, 0, 1},
    {"StaticIntoStatic",
     [](PhysicsTestScene& s, GameObject*& a, GameObject*& b) {
         b = &still(s, "static");
         // No body is added, so A remains a static collider although its transform is moved each
         // frame.
         a = &s.box("A", Vec3(0, 3, 0));
     },
     Drive::Code, 0, 0},
    {"DynamicThroughTrigger",
     [](PhysicsTestScene& s, GameObject*& a, GameObject*& b) {
         b = &still(s, "trigger");
         a = &s.box("A", Vec3(0, 3, 0));
         s.body(*a);
     },
     Drive::Gravity, 1, 0},
    {"KinematicIntoTrigger",
     [](PhysicsTestScene& s, GameObject*& a, GameObject*& b) {
         b = &still(s, "trigger");
         a = &s.box("A", Vec3(0, 3, 0));
         s.body(*a, true);
     },
     Drive::Code, 1, 0},
    {"TriggerOnKinematicIntoStatic",
     [](PhysicsTestScene& s, GameObject*& a, GameObject*& b) {
         b = &still(s, "static");
         a = &s.box("A", Vec3(0, 3, 0));
         // Here the sensor is the moving side and B the solid one. Both still hear one entry, so
         // the report does not depend on which of the two is the trigger.
         a->getComponent<BoxCollider>()->isTrigger = true;
         s.body(*a, true);
     },
     Drive::Code, 1, 0},
    {"StaticIntoStaticTrigger",
     [](PhysicsTestScene& s, GameObject*& a, GameObject*& b) {
         b = &still(s, "trigger");
         a = &s.box("A", Vec3(0, 3, 0));
     },
     Drive::Code, 0, 0},
    {"ControllerIntoTrigger",
     [](PhysicsTestScene& s, GameObject*& a, GameObject*& b) {
         b = &still(s, "trigger");
         a = &s.engine().createObject("A");
         a->transform().setPosition(Vec3(0, 3, 0));
         a->addComponent<CharacterController>();
     },
     Drive::Controller, 1, 0},
    {"ControllerOntoStatic",
     [](PhysicsTestScene& s, GameObject*& a, GameObject*& b) {
         b = &still(s, "static");
         a = &s.engine().createObject("A");
         a->transform().setPosition(Vec3(0, 3, 0));
         // B blocks this controller, but a controller is not a rigid body, so being stopped is not
         // reported as a contact to either side.
         a->addComponent<CharacterController>();
     },
     Drive::Controller, 0, 0},
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class PairReports : public ::testing::TestWithParam<PairCase> {};

/// Moves A down onto or through B and holds it there, or lets it fall.
void meet(PhysicsTestScene& s, GameObject& a, Drive drive) {
    // Sixty moves of 0.05 lower A by 3 units, from y = 3 to B's centre unless something blocks it.
    // The last twenty steps leave it there, so a pair that was reported again while still touching
    // would spoil the counts.
    for (int i = 0; i < 80; ++i) {
        if (drive == Drive::Code && i < 60) a.transform().translate(Vec3(0, -0.05f, 0), Space::World);
        if (drive == Drive::Controller && i < 60)
            a.getComponent<CharacterController>()->move(Vec3(0, -0.05f, 0));
        s.steps(1);
    }
}

/// Takes A back up to where it started, well clear of B.
void part(PhysicsTestScene& s, GameObject& a, Drive drive) {
    if (drive == Drive::Gravity) {
        a.transform().setPosition(Vec3(0, 3, 0));
        // The fall has given A speed, and through a trigger nothing stops it, so without this the
        // second meeting would begin with the speed of the first.
        a.getComponent<Rigidbody>()->setVelocity(Vec3(0));
        // One step with A up high lets the world see the pair apart; only then is the next landing
        // a new meeting.
        s.steps(1);
        return;
    }
    for (int i = 0; i < 60; ++i) {
        if (drive == Drive::Code) a.transform().translate(Vec3(0, 0.05f, 0), Space::World);
        if (drive == Drive::Controller) a.getComponent<CharacterController>()->move(Vec3(0, 0.05f, 0));
        s.steps(1);
    }
}

} // namespace

TEST_P(PairReports, EachSideHearsOncePerMeeting) {
    const PairCase& c = GetParam();
    PhysicsTestScene s;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    c.build(s, a, b);
    Ear& earA = s.ear(*a);
    Ear& earB = s.ear(*b);
    // A step before the drive starts shows that the starting positions are clear, so what is
    // counted later comes from the meeting itself.
    s.steps(1);
    ASSERT_TRUE(earA.triggers.empty() && earA.contacts.empty()) << "nothing touches at the start";

    meet(s, *a, c.drive);
    EXPECT_EQ(earA.triggers.size(), std::size_t(c.triggers));
    EXPECT_EQ(earB.triggers.size(), std::size_t(c.triggers));
    EXPECT_EQ(earA.contacts.size(), std::size_t(c.contacts));
    EXPECT_EQ(earB.contacts.size(), std::size_t(c.contacts));
    for (const std::string& n : earA.triggers)
        EXPECT_EQ(n, "B");
    for (const std::string& n : earB.triggers)
        EXPECT_EQ(n, "A");
    // The details are checked just for the cases that expect a contact. The fatal asserts come
    // first because front() on an empty list is undefined.
    if (c.contacts) {
        ASSERT_FALSE(earA.collisions.empty());
        ASSERT_FALSE(earB.collisions.empty());
        const Collision& seenByA = earA.collisions.front();
        EXPECT_EQ(seenByA.gameObject, b);
        EXPECT_EQ(seenByA.collider, b->getComponent<Collider>());
        ASSERT_FALSE(seenByA.contacts.empty());
        // The normal points towards the side that hears the report: up for A, which lies on top,
        // and down for B, a few lines below.
        EXPECT_GT(seenByA.contacts.front().normal.y, 0.9f) << "A lands on B: it is pushed up";
        ASSERT_FALSE(earB.collisions.front().contacts.empty());
        EXPECT_LT(earB.collisions.front().contacts.front().normal.y, -0.9f);
        EXPECT_EQ(earB.collisions.front().rigidbody, a->getComponent<Rigidbody>());
    }

    part(s, *a, c.drive);
    meet(s, *a, c.drive);
    // The ears are not cleared between meetings, so the lists hold both: one per meeting makes
    // two, and a pair still remembered from the first would leave one.
    EXPECT_EQ(earA.triggers.size(), std::size_t(2 * c.triggers)) << "a second meeting reports again";
    EXPECT_EQ(earB.triggers.size(), std::size_t(2 * c.triggers));
    EXPECT_EQ(earA.contacts.size(), std::size_t(2 * c.contacts));
    EXPECT_EQ(earB.contacts.size(), std::size_t(2 * c.contacts));
}

INSTANTIATE_TEST_SUITE_P(Kinds, PairReports, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PairCase>& i) {
                             // GoogleTest builds the test's full name from this, so it must be
                             // unique within the suite and made of letters, digits or underscores.
                             return std::string(i.param.name);
                         });

TEST(PairReportsTo, DisabledComponentsAndTheBodyObjectOfACompound) {
    PhysicsTestScene s;
    GameObject& ground = s.box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    GameObject& zone = s.box("Zone", Vec3(0, 2, 0), Vec3(4, 1, 4));
    zone.getComponent<BoxCollider>()->isTrigger = true;
    // A block of two cubes: the body on the root, the colliders on its children.
    GameObject& block = s.engine().createObject("Block");
    block.transform().setPosition(Vec3(0, 4, 0));
    // The position is in world space although a parent is given: at 4 the cube is level with the
    // block's origin, which is why the block comes to rest at 0.5, half a cube above the ground.
    s.box("Left", Vec3(-0.5f, 4, 0), Vec3(1), &block);
    s.box("Right", Vec3(0.5f, 4, 0), Vec3(1), &block);
    s.body(block);
    Ear& rootEar = s.ear(block);
    // Disabling a component does not stop these reports: the root, ground and zone ears are all
    // switched off and are still expected to hear theirs below.
    rootEar.setEnabled(false);
    Ear& childEar = s.ear(block.transform().find("Left")->gameObject());
    Ear& groundEar = s.ear(ground);
    groundEar.setEnabled(false);
    Ear& zoneEar = s.ear(zone);
    zoneEar.setEnabled(false);

    s.steps(120);
    EXPECT_EQ(s.world->bodyCount(), 1u) << "the two cubes are one body";
    EXPECT_NEAR(block.transform().position().y, 0.5f, 0.05f) << "it came to rest on the ground";
    // Both cubes pass through the zone, but the entry is counted for the body they belong to, so
    // there is one report and not two.
    EXPECT_EQ(rootEar.triggers, (std::vector<std::string>{"Zone"}));
    EXPECT_EQ(zoneEar.triggers.size(), 1u);
    EXPECT_EQ(rootEar.contacts, (std::vector<std::string>{"Ground"}));
    EXPECT_EQ(groundEar.contacts, (std::vector<std::string>{"Block"}))
        << "the other side names the body's object";
    ASSERT_EQ(groundEar.collisions.size(), 1u);
    const Collider* touched = groundEar.collisions[0].collider;
    // Both cubes land together, so either may be the one named; the test accepts the two and does
    // not rely on their order.
    EXPECT_TRUE(touched == block.transform().find("Left")->gameObject().getComponent<Collider>() ||
                touched == block.transform().find("Right")->gameObject().getComponent<Collider>());
    EXPECT_GE(groundEar.collisions[0].contacts.size(), 2u) << "every contact point of the block is reported";
    // The child whose collider touched first also hears, when it is that child.
    EXPECT_LE(childEar.contacts.size(), 1u);
}

namespace {

/// On first contact, hides what it touched and re-parents itself under the ground; on trigger
/// entry, removes what entered.
class Rough : public Component, public ContactListener, public TriggerListener {
public:
    int heard = 0;
    // Runs while other pairs of the same step may still be waiting for their reports, so the
    // hiding and re-parenting here change the scene under the code that delivers them.
    void onCollisionEnter(const Collision& c) override {
        ++heard;
        if (c.gameObject && c.gameObject->name() == "Ground") {
            transform().setParent(&c.gameObject->transform(), true);
        } else if (c.gameObject) {
            c.gameObject->setActive(false);
        }
    }
    void onTriggerEnter(Collider& other) override {
        ++heard;
        // A collider that belongs to a body has the body's object removed, which for a compound is
        // the root and not just the part that entered. A collider without a body has its own
        // object removed.
        engine().destroy(other.attachedRigidbody() ? other.attachedRigidbody()->gameObject()
                                                   : other.gameObject());
    }
};

} // namespace

TEST(PairReportsTo, CallbacksThatHideRemoveOrReparentAreSafe) {
    PhysicsTestScene s;
    GameObject& ground = s.box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 6; ++i) {
        GameObject& b =
            s.box("Box" + std::to_string(i), Vec3(float(i % 3) * 1.01f, 0.6f + float(i / 3) * 1.02f, 0));
        s.body(b);
        b.addComponent<Rough>();
        boxes.push_back(&b);
    }
    GameObject& zone = s.box("Zone", Vec3(5, 0.5f, 0), Vec3(1));
    zone.getComponent<BoxCollider>()->isTrigger = true;
    zone.addComponent<Rough>();
    GameObject& visitor = s.box("Visitor", Vec3(5, 3, 0));
    s.body(visitor);
    // A weak handle that turns false once the object is gone. The plain reference above must not
    // be used after the steps below, since the zone destroys the visitor.
    const Ref<GameObject> visitorRef(&visitor);

    s.steps(100);
    EXPECT_FALSE(visitorRef) << "removed by the zone";
    int reparented = 0;
    for (GameObject* b : boxes)
        if (b->parent() == &ground) ++reparented;
    EXPECT_GT(reparented, 0) << "boxes that landed on the ground re-parented themselves";
    // Whatever was hidden left the world; what is left still simulates and rests.
    for (GameObject* b : boxes) {
        // Hidden boxes have left the simulation and stay wherever they were, so their height says
        // nothing. For the rest, a centre above 0.3 means that they have not sunk into the ground.
        if (b->activeInHierarchy()) {
            EXPECT_GT(b->transform().position().y, 0.3f);
        }
    }
    // Nothing is checked afterwards; stepping on must simply work with some boxes hidden and
    // others under a new parent.
    s.steps(10);
}

TEST(PairReportsTo, TriggerWhoseBodyGoesAwayTurnsStatic) {
    PhysicsTestScene s;
    GameObject& carrier = s.engine().createObject("Carrier");
    GameObject& sensor = s.box("Sensor", Vec3(0), Vec3(2), &carrier);
    sensor.getComponent<BoxCollider>()->isTrigger = true;
    s.body(carrier, true);
    Ear& ear = s.ear(sensor);
    s.box("Wall", Vec3(0.5f, 0, 0));
    s.steps(2);
    EXPECT_EQ(ear.triggers, (std::vector<std::string>{"Wall"}))
        << "riding on a kinematic body it meets statics";
    // Removes just the body component. The carrier and its sensor stay in place, still overlapping
    // the wall, so a second "Wall" here would mean that losing the body had been taken for a new
    // meeting.
    s.engine().destroy(*carrier.getComponent<Rigidbody>());
    s.steps(5);
    EXPECT_EQ(ear.triggers.size(), 1u) << "a static trigger and a static wall say nothing";
    GameObject& ball = s.box("Ball", Vec3(0, 3, 0), Vec3(0.5f));
    s.body(ball);
    s.steps(60);
    // Turning static has not made the sensor deaf: a dynamic body that falls into it is reported
    // as before.
    EXPECT_EQ(ear.triggers, (std::vector<std::string>{"Wall", "Ball"}));
}

namespace {

/// A component that hears nothing.
class Deaf : public Component {};

struct LateEarCase {
    const char* name;
    bool onKinematic;  ///< the ear goes on the kinematic mover, else on the still collider
    bool fromStart;    ///< else it arrives while the two hover a hair apart, already a pair
    bool replacesDeaf; ///< it arrives just after a component of that object was removed
};

// The two sides, each with three moments of arrival. An ear there from the start leaves
// replacesDeaf unread, so that flag matters only for late ears.
const LateEarCase kLateEars[] = {
    {"StillSideFromStart", false, true, false},        {"MoverFromStart", true, true, false},
    {"StillSideWhileHovering", false, false, false},   {"MoverWhileHovering", true, false, false},
    {"StillSideInPlaceOfAnother", false, false, true}, {"MoverInPlaceOfAnother", true, false, true},
};

void PrintTo(const LateEarCase& c, std::ostream* os) {
    *os << c.name;
}

class KinematicOnStaticHeard : public ::testing::TestWithParam<LateEarCase> {};

} // namespace

// A kinematic body on a still collider gives the solver nothing, so only a listener can tell
// whether its first contact was found: it must be, whichever side listens and whenever it came.
TEST_P(KinematicOnStaticHeard, ByWhicheverSideListens) {
    const LateEarCase& c = GetParam();
    PhysicsTestScene s;
    GameObject& still = s.box("B", Vec3(0), Vec3(2, 1, 2));
    GameObject& mover = s.box("A", Vec3(0, 1.06f, 0)); // 0.06 above B: boxes overlap, shapes do not
    s.body(mover, true);
    GameObject& hearer = c.onKinematic ? mover : still;
    // Added in every case, so the hearer's object has a component that is no listener even before
    // the ear comes; having components must not be mistaken for having someone who listens.
    Deaf& deaf = hearer.addComponent<Deaf>();
    Ear* ear = c.fromStart ? &s.ear(hearer) : nullptr;
    // Long enough for the hovering pair to be known to the world. In the late cases nobody listens
    // during this time, and that must not be remembered once the ear arrives.
    s.steps(10);
    if (!ear) {
        if (c.replacesDeaf) {
            // Gone at the end of the frame, and the ear added before the next: the object's list
            // is as long as before at every step.
            s.engine().destroy(deaf);
            s.steps(1);
        }
        ear = &s.ear(hearer);
        s.steps(1);
    }
    ASSERT_TRUE(ear->contacts.empty()) << "hovering, nothing touches yet";
    // Ten moves of 0.01 go from 1.06 to 0.96. The gap of 0.06 closes at about the sixth, and A
    // ends 0.04 deep in B. Such small moves keep it the same pair that was hovering, not one newly
    // made.
    for (int i = 0; i < 10; ++i) {
        mover.transform().translate(Vec3(0, -0.01f, 0), Space::World);
        s.steps(1);
    }
    EXPECT_EQ(ear->contacts, (std::vector<std::string>{c.onKinematic ? "B" : "A"}));
}

INSTANTIATE_TEST_SUITE_P(Ears, KinematicOnStaticHeard, ::testing::ValuesIn(kLateEars),
                         [](const ::testing::TestParamInfo<LateEarCase>& i) {
                             return std::string(i.param.name);
                         });
