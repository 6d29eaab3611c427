// How bodies and transforms follow each other: kinematic bodies follow code, dynamic bodies are
// placed by code and write their poses back, compounds follow the hierarchy.
#include "PhysicsTestScene.hpp"

#include <functional>
#include <string>

using namespace physics_test;

namespace {

/// Lowers its object every physics step until it is told to stop, as a falling block is lowered.
class Lowerer : public Component, public ContactListener {
public:
    float speed = 1;
    bool landed = false;
    std::vector<Collision> heard;
    void fixedUpdate() override {
        if (!landed) transform().translate(Vec3(0, -speed * engine().time().fixedDeltaTime, 0), Space::World);
    }
    void onCollisionEnter(const Collision& c) override {
        heard.push_back(c);
        if (c.gameObject && c.gameObject->name() == "Platform") landed = true;
    }
};

} // namespace

TEST(TransformSync, KinematicBlockLoweredOntoPlatformLandsAndCarriesADynamicBlock) {
    PhysicsTestScene s;
    s.box("Platform", Vec3(0, -0.5f, 0), Vec3(4, 1, 4));
    GameObject& block = s.box("Block", Vec3(0, 2, 0));
    s.body(block, true);
    Lowerer& lowerer = block.addComponent<Lowerer>();
    lowerer.speed = 2;
    GameObject& top = s.box("Top", Vec3(0, 3.05f, 0));
    Rigidbody& topBody = s.body(top, false, false);

    s.steps(150);
    ASSERT_TRUE(lowerer.landed);
    ASSERT_EQ(lowerer.heard.size(), 1u);
    const Collision& landing = lowerer.heard.front();
    EXPECT_EQ(landing.gameObject->name(), "Platform");
    EXPECT_EQ(landing.rigidbody, nullptr);
    ASSERT_FALSE(landing.contacts.empty());
    for (const ContactPoint& p : landing.contacts)
        EXPECT_GT(p.normal.y, 0.99f) << "pushed up by the platform";
    EXPECT_NEAR(block.transform().position().y, 0.5f, 0.03f) << "stopped on the platform";

    // The dynamic block now gets gravity and settles on the still kinematic block.
    topBody.useGravity = true;
    s.steps(150);
    EXPECT_NEAR(top.transform().position().y, block.transform().position().y + 1.0f, 0.03f);
    EXPECT_LT(glm::length(topBody.velocity()), 0.05f) << "it came to rest";
    ASSERT_EQ(lowerer.heard.size(), 2u);
    EXPECT_EQ(lowerer.heard.back().rigidbody, &topBody);
    EXPECT_NEAR(top.transform().position().x, 0.0f, 0.01f);
}

TEST(TransformSync, KinematicChildFollowsItsMovedParent) {
    PhysicsTestScene s;
    GameObject& carrier = s.engine().createObject("Carrier");
    GameObject& rider = s.box("Rider", Vec3(0, 1, 0), Vec3(1), &carrier);
    Rigidbody& rb = s.body(rider, true);
    s.steps(2);
    carrier.transform().setPosition(Vec3(5, 0, 2));
    carrier.transform().setRotation(math::angleAxis(90, math::kUp));
    s.steps(1);
    EXPECT_NEAR(glm::distance(rb.position(), Vec3(5, 1, 2)), 0.0f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(s.world->raycast(Vec3(5, 10, 2), Vec3(0, -1, 0), 20, hit));
    EXPECT_EQ(hit.collider, rider.getComponent<Collider>()) << "the body itself moved with the parent";
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
    EXPECT_EQ(rider.transform().localPosition(), Vec3(0, 1, 0)) << "the simulation left the transform alone";
}

TEST(TransformSync, DynamicBodyPlacedByCodeKeepsItsVelocity) {
    PhysicsTestScene s;
    GameObject& puck = s.box("Puck", Vec3(0, 0, 0));
    Rigidbody& rb = s.body(puck, false, false);
    rb.drag = 0;
    rb.setVelocity(Vec3(3, 0, 0));
    s.steps(10);
    EXPECT_NEAR(puck.transform().position().x, 0.6f, 1e-4f) << "the simulation writes poses back";
    puck.transform().setPosition(Vec3(0, 10, 0));
    s.steps(1);
    EXPECT_NEAR(glm::distance(puck.transform().position(), Vec3(0.06f, 10, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(rb.velocity(), Vec3(3, 0, 0)), 0.0f, 1e-4f);

    // Under a parent that moves, the body is carried along with the same speed.
    GameObject& holder = s.engine().createObject("Holder");
    puck.transform().setParent(&holder.transform(), true);
    holder.transform().setPosition(Vec3(0, 0, 5));
    s.steps(1);
    EXPECT_NEAR(glm::distance(puck.transform().position(), Vec3(0.12f, 10, 5)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(rb.velocity(), Vec3(3, 0, 0)), 0.0f, 1e-4f);
}

TEST(TransformSync, SwitchingKinematicAndBackKeepsThePose) {
    PhysicsTestScene s;
    s.box("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    GameObject& block = s.box("Block", Vec3(1, 0.5f, 2));
    block.transform().setRotation(math::angleAxis(30, math::kUp));
    Rigidbody& rb = s.body(block);
    s.steps(30);
    const Vec3 p = block.transform().position();
    const Quat q = block.transform().rotation();
    rb.setKinematic(true);
    s.steps(30);
    rb.setKinematic(false);
    s.steps(30);
    EXPECT_NEAR(glm::distance(block.transform().position(), p), 0.0f, 2e-3f);
    EXPECT_NEAR(math::angle(block.transform().rotation(), q), 0.0f, 0.2f);
    EXPECT_FALSE(rb.isKinematicBody());

    // A velocity given in the same breath as the switch to dynamic is kept, as pulled crowds need.
    rb.setKinematic(true);
    s.steps(1);
    rb.setKinematic(false);
    rb.setVelocity(Vec3(0, 0, 2));
    s.steps(1);
    EXPECT_NEAR(rb.velocity().z, 2.0f, 0.05f);
    // Frozen and released again within one frame, as a stack is every frame it waits to land.
    rb.setKinematic(true);
    rb.setKinematic(false);
    s.steps(1);
    EXPECT_NEAR(rb.velocity().z, 2.0f, 0.1f);
}

TEST(TransformSync, HiddenObjectsLeaveTheWorldAndComeBack) {
    PhysicsTestScene s;
    GameObject& floor = s.box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    GameObject& crate = s.box("Crate", Vec3(0, 3, 0));
    s.body(crate);
    RaycastHit hit;
    ASSERT_TRUE(s.world->raycast(Vec3(3, 5, 0), Vec3(0, -1, 0), 10, hit));
    floor.setActive(false);
    EXPECT_FALSE(s.world->raycast(Vec3(3, 5, 0), Vec3(0, -1, 0), 10, hit));
    crate.setActive(false);
    s.steps(30);
    EXPECT_EQ(crate.transform().position(), Vec3(0, 3, 0)) << "a hidden body does not fall";
    EXPECT_EQ(s.world->bodyCount(), 0u);
    floor.setActive(true);
    crate.setActive(true);
    s.steps(120);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f) << "back in the world, it falls onto the floor";

    s.engine().destroy(floor);
    s.steps(120);
    EXPECT_LT(crate.transform().position().y, -5.0f) << "the removed floor no longer holds it";
}

TEST(TransformSync, CompoundMembershipFollowsTheHierarchy) {
    PhysicsTestScene s;
    GameObject& blockA = s.engine().createObject("BlockA");
    GameObject& cube = s.box("Cube", Vec3(1, 0, 0), Vec3(1), &blockA);
    s.box("Cube2", Vec3(0, 0, 0), Vec3(1), &blockA);
    Rigidbody& a = s.body(blockA, true);
    GameObject& blockB = s.engine().createObject("BlockB");
    blockB.transform().setPosition(Vec3(10, 0, 0));
    Rigidbody& b = s.body(blockB, true);
    GameObject& loose = s.box("Loose", Vec3(-5, 0, 0));
    s.steps(1);
    EXPECT_EQ(cube.getComponent<Collider>()->attachedRigidbody(), &a);
    EXPECT_EQ(loose.getComponent<Collider>()->attachedRigidbody(), nullptr);

    cube.transform().setParent(&blockB.transform(), true);
    s.steps(1);
    EXPECT_EQ(cube.getComponent<Collider>()->attachedRigidbody(), &b);
    blockB.transform().setPosition(Vec3(10, 5, 0));
    s.steps(1);
    RaycastHit hit;
    ASSERT_TRUE(s.world->raycast(Vec3(1, 20, 0), Vec3(0, -1, 0), 40, hit));
    EXPECT_EQ(hit.collider, cube.getComponent<Collider>()) << "the cube moved with its new body";
    EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);

    // A loose collider put under a body joins it; a body removed leaves its colliders static.
    loose.transform().setParent(&blockA.transform(), true);
    s.steps(1);
    EXPECT_EQ(loose.getComponent<Collider>()->attachedRigidbody(), &a);
    s.engine().destroy(*blockB.getComponent<Rigidbody>());
    s.steps(1);
    EXPECT_EQ(cube.getComponent<Collider>()->attachedRigidbody(), nullptr);
    ASSERT_TRUE(s.world->raycast(Vec3(1, 20, 0), Vec3(0, -1, 0), 40, hit));
    EXPECT_EQ(hit.collider, cube.getComponent<Collider>()) << "still there, now static";
}

TEST(TransformSync, ColliderFieldsWrittenWhileRunningTakeEffect) {
    PhysicsTestScene s;
    GameObject& floor = s.box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    GameObject& crate = s.box("Crate", Vec3(0, 2, 0));
    Rigidbody& rb = s.body(crate);
    s.steps(100);
    ASSERT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    crate.getComponent<BoxCollider>()->size = Vec3(2);
    s.steps(60);
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.03f) << "the bigger box stands taller";
    floor.getComponent<BoxCollider>()->setTrigger(true);
    s.steps(30);
    EXPECT_LT(crate.transform().position().y, 0.0f) << "a floor turned trigger no longer holds it";
    rb.useGravity = false;
    rb.setVelocity(Vec3(0));
    const float y = crate.transform().position().y;
    s.steps(10);
    EXPECT_NEAR(crate.transform().position().y, y, 1e-4f);
}

// Every shape field of every kind of collider, written directly on a still collider and on a
// sleeping body's, reaches the world by the next step: a ray from above meets the new top.
TEST(TransformSync, EveryShapeFieldWrittenDirectlyTakesEffect) {
    struct Case {
        const char* name;
        std::function<Collider&(GameObject&)> make;
        std::function<void(Collider&)> write;
        float topBefore, topAfter;
    };
    const Case cases[] = {
        {"box size", [](GameObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
         [](Collider& c) { static_cast<BoxCollider&>(c).size = Vec3(1, 3, 1); }, 0.5f, 1.5f},
        {"box center", [](GameObject& o) -> Collider& { return o.addComponent<BoxCollider>(); },
         [](Collider& c) { c.center = Vec3(0, 1, 0); }, 0.5f, 1.5f},
        {"sphere radius", [](GameObject& o) -> Collider& { return o.addComponent<SphereCollider>(); },
         [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1; }, 0.5f, 1.0f},
        {"capsule height", [](GameObject& o) -> Collider& { return o.addComponent<CapsuleCollider>(); },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 4; }, 1.0f, 2.0f},
        {"capsule radius", [](GameObject& o) -> Collider& { return o.addComponent<CapsuleCollider>(); },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 0.75f; }, 1.0f, 1.0f},
        {"capsule direction", [](GameObject& o) -> Collider& { return o.addComponent<CapsuleCollider>(); },
         [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 0; }, 1.0f, 0.5f},
        {"controller height",
         [](GameObject& o) -> Collider& { return o.addComponent<CharacterController>(); },
         [](Collider& c) { static_cast<CharacterController&>(c).height = 3; }, 1.0f, 1.5f},
    };
    for (const bool onBody : {false, true}) {
        for (const Case& c : cases) {
            if (onBody && std::string(c.name).starts_with("controller")) continue;
            SCOPED_TRACE(std::string(c.name) + (onBody ? " on a sleeping body" : " on a still collider"));
            PhysicsTestScene s;
            GameObject& o = s.engine().createObject("Thing");
            Collider& collider = c.make(o);
            if (onBody) s.body(o, false, false);
            s.steps(150);
            if (onBody) {
                ASSERT_TRUE(o.getComponent<Rigidbody>()->isSleeping());
            }
            RaycastHit hit;
            ASSERT_TRUE(s.world->raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20, hit));
            EXPECT_NEAR(hit.point.y, c.topBefore, 1e-3f);
            c.write(collider);
            s.steps(1);
            ASSERT_TRUE(s.world->raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20, hit));
            EXPECT_NEAR(hit.point.y, c.topAfter, 1e-3f);
        }
    }
}

// Kinematic siblings carried together keep their contact without a new report; one that moves on
// its own among them is tested again, so leaving and coming back is a new meeting.
TEST(TransformSync, KinematicSiblingsCarriedTogetherMeetOnceUntilOneMovesAlone) {
    PhysicsTestScene s;
    GameObject& carrier = s.engine().createObject("Carrier");
    GameObject& a = s.box("A", Vec3(0, 5, 0), Vec3(1), &carrier);
    GameObject& b = s.box("B", Vec3(0.99f, 5, 0), Vec3(1), &carrier);
    s.body(a, true, false);
    s.body(b, true, false);
    Ear& ear = a.addComponent<Ear>();
    s.steps(3);
    ASSERT_EQ(ear.contacts, std::vector<std::string>{"B"});

    for (int i = 0; i < 30; ++i) {
        carrier.transform().setPosition(Vec3(0.05f * static_cast<float>(i), 0, 0.1f * static_cast<float>(i)));
        s.steps(1);
    }
    EXPECT_EQ(ear.contacts.size(), 1u) << "still touching while carried together";
    EXPECT_NEAR(b.transform().position().x - a.transform().position().x, 0.99f, 1e-4f);

    b.transform().setLocalPosition(Vec3(1.05f, 5, 0));
    s.steps(2);
    carrier.transform().setPosition(Vec3(-1, 0, 0));
    b.transform().setLocalPosition(Vec3(0.99f, 5, 0));
    s.steps(2);
    EXPECT_EQ(ear.contacts, (std::vector<std::string>{"B", "B"})) << "apart, then a new meeting";

    // Moving apart within the carried group without the carrier moving is seen as well.
    b.transform().setLocalPosition(Vec3(1.05f, 5, 0));
    s.steps(2);
    b.transform().setLocalPosition(Vec3(0.99f, 5, 0));
    s.steps(2);
    EXPECT_EQ(ear.contacts.size(), 3u);
}

namespace {

/// A collider kind the engine does not know: its shape comes from a plain field of its own.
class Slab : public Collider {
public:
    float thickness = 1;
    ColliderShape shape() const override {
        ColliderShape s;
        s.size = Vec3(4, thickness, 4);
        return s;
    }
};

} // namespace

// A step after which no setting was written anywhere compares none of them, yet a shape change
// still reaches a world at rest when it was not seen in the step it was written in: a collider
// whose body was looked up again in that frame, and a collider kind that is not the engine's own.
TEST(TransformSync, ShapeChangesTheStampDoesNotShowReachAStillWorld) {
    struct Case {
        const char* name;
        std::function<Collider&(PhysicsTestScene&, GameObject&)> make;
        std::function<void(PhysicsTestScene&, Collider&)> change;
        float topBefore, topAfter;
    };
    const Case cases[] = {
        {"a body's, resized in the frame a body came above it",
         [](PhysicsTestScene& s, GameObject& o) -> Collider& {
             o.transform().setParent(&s.engine().createObject("Holder").transform());
             s.body(o, true);
             return o.addComponent<BoxCollider>();
         },
         [](PhysicsTestScene& s, Collider& c) {
             s.body(c.transform().parent()->gameObject(), true);
             static_cast<BoxCollider&>(c).size = Vec3(1, 3, 1);
         },
         0.5f, 1.5f},
        {"a kind of the game's own, its shape field written",
         [](PhysicsTestScene&, GameObject& o) -> Collider& { return o.addComponent<Slab>(); },
         [](PhysicsTestScene&, Collider& c) { static_cast<Slab&>(c).thickness = 2; }, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestScene s;
        GameObject& o = s.engine().createObject("Thing");
        Collider& collider = c.make(s, o);
        s.box("Floor", Vec3(3, -0.5f, 0), Vec3(2, 1, 2)); // beside the ray
        GameObject& crate = s.box("Crate", Vec3(3, 0.5f, 0));
        s.body(crate);
        s.steps(150);
        ASSERT_TRUE(crate.getComponent<Rigidbody>()->isSleeping());
        RaycastHit hit;
        ASSERT_TRUE(s.world->raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20, hit));
        EXPECT_NEAR(hit.point.y, c.topBefore, 1e-3f);
        c.change(s, collider);
        // Two steps with nothing written in between: what the first left the second must take.
        s.steps(2);
        ASSERT_TRUE(s.world->raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20, hit));
        EXPECT_NEAR(hit.point.y, c.topAfter, 1e-3f);
    }
}

// A layer is the object's, not a setting: written on a world at rest, it still takes effect.
TEST(TransformSync, ALayerWrittenOnAStillWorldTakesEffect) {
    PhysicsTestScene s;
    s.world->setLayerCollision(0, 5, false);
    GameObject& floor = s.box("Floor", Vec3(0, -0.5f, 0), Vec3(4, 1, 4));
    GameObject& crate = s.box("Crate", Vec3(0, 0.5f, 0));
    s.body(crate);
    s.steps(150);
    ASSERT_TRUE(crate.getComponent<Rigidbody>()->isSleeping());
    floor.setLayer(5);
    s.steps(60);
    EXPECT_LT(crate.transform().position().y, -1.0f) << "the floor no longer meets the crate's layer";
}
