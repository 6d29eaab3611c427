// Scale changes (crowd members growing in, a platform shrinking) resize colliders where they stand:
// bodies keep moving as they were, pairs that stay touching are not met again, and queries see the
// new size at once.
#include "PhysicsTestScene.hpp"

#include <functional>
#include <utility>
#include <vector>

using namespace physics_test;

namespace {

/// Standing on its origin with the box above it, as crowd members are built.
GameObject& member(PhysicsTestScene& s, const char* name, const Vec3& position, float scale) {
    GameObject& o = s.engine().createObject(name);
    o.transform().setPosition(position);
    o.transform().setLocalScale(Vec3(scale));
    o.addComponent<BoxCollider>().center = Vec3(0, 0.5f, 0);
    return o;
}

float distanceAlong(PhysicsTestScene& s, const Vec3& from, const Vec3& direction) {
    RaycastHit hit;
    return s.world->raycast(from, direction, 20, hit) ? hit.distance : -1.0f;
}

} // namespace

TEST(ScaleChange, GrowingBodyKeepsItsMotionItsContactsAndGrows) {
    PhysicsTestScene s;
    s.box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    GameObject& grower = member(s, "Grower", Vec3(0), 0.05f);
    s.body(grower);
    Ear& ear = s.ear(grower);
    // In the air, no gravity or drag: it moves and spins at exactly what it was given.
    GameObject& flyer = member(s, "Flyer", Vec3(-5, 3, 0), 0.05f);
    Rigidbody& flying = s.body(flyer, false, false);
    flying.drag = 0;
    flying.angularDrag = 0;
    s.steps(20);
    ASSERT_EQ(ear.contacts, std::vector<std::string>{"Floor"});
    flying.setVelocity(Vec3(2, 0, 1));
    flying.setAngularVelocity(Vec3(0, 1, 0));
    const Vec3 start = flyer.transform().position();

    for (int i = 1; i <= 25; ++i) {
        const float scale = 0.05f + 0.95f * float(i) / 25.0f;
        grower.transform().setLocalScale(Vec3(scale));
        flyer.transform().setLocalScale(Vec3(scale));
        s.steps(1);
        ASSERT_NEAR(glm::distance(flying.velocity(), Vec3(2, 0, 1)), 0.0f, 1e-4f) << "step " << i;
        ASSERT_NEAR(glm::distance(flying.angularVelocity(), Vec3(0, 1, 0)), 0.0f, 1e-4f) << "step " << i;
    }
    const float t = 25 * s.engine().time().fixedDeltaTime;
    EXPECT_NEAR(glm::distance(flyer.transform().position(), start + Vec3(2, 0, 1) * t), 0.0f, 1e-4f)
        << "the shifting centre of mass did not move the object";
    s.steps(100);
    EXPECT_EQ(ear.contacts.size(), 1u) << "it touched the floor all along: no second first contact";
    EXPECT_NEAR(grower.transform().position().y, 0.0f, 0.02f) << "still standing on the floor";

    Collider* box = grower.getComponent<Collider>();
    RaycastHit hit;
    ASSERT_TRUE(s.world->raycast(Vec3(3, 0.9f, 0), Vec3(-1, 0, 0), 10, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.x, 0.5f, 2e-3f);
    // Written between steps, the new size is what the next query sees.
    grower.transform().setLocalScale(Vec3(2));
    ASSERT_TRUE(s.world->raycast(Vec3(3, 1.8f, 0), Vec3(-1, 0, 0), 10, hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.x, 1.0f, 2e-3f);
    EXPECT_EQ(s.world->overlapSphere(Vec3(0, 2.1f, 0), 0.2f).size(), 1u);
}

TEST(ScaleChange, KinematicBodyTakesOnlyItsMotionForVelocity) {
    PhysicsTestScene s;
    GameObject& still = member(s, "Still", Vec3(0), 0.1f);
    Rigidbody& stillBody = s.body(still, true);
    GameObject& mover = member(s, "Mover", Vec3(5, 0, 0), 0.1f);
    Rigidbody& moverBody = s.body(mover, true);
    s.steps(2);
    const float dt = s.engine().time().fixedDeltaTime;
    for (int i = 1; i <= 25; ++i) {
        const float scale = 0.1f + 0.9f * float(i) / 25.0f;
        still.transform().setLocalScale(Vec3(scale));
        mover.transform().setLocalScale(Vec3(scale));
        mover.transform().translate(Vec3(dt, 0, 0), Space::World);
        s.steps(1);
        // Its centre of mass rises as it grows; what it pushes with is the object's own motion.
        ASSERT_NEAR(glm::length(stillBody.velocity()), 0.0f, 1e-3f) << "step " << i;
        ASSERT_NEAR(glm::distance(moverBody.velocity(), Vec3(1, 0, 0)), 0.0f, 1e-3f) << "step " << i;
    }
}

TEST(ScaleChange, GrownBodyMeetsWhatOneBuiltAtThatSizeMeets) {
    // Contacts count from a hair's breadth (ContactTracker::kTouchDistance), and how far Bullet looks
    // for them grows with the shape. A ball kept 5 mm off a wall while it grows from tiny is met
    // once it is big enough, as a ball built at that size is, not held to its tiny reach.
    for (const float startScale : {1.0f, 0.05f}) {
        PhysicsTestScene s;
        s.box("Wall", Vec3(1.005f, 0.5f, 0), Vec3(1, 3, 3)); // its face at x = 0.505
        GameObject& ball = s.engine().createObject("Ball");
        ball.addComponent<SphereCollider>().radius = 0.5f;
        const auto placeAt = [&](float scale) {
            ball.transform().setLocalScale(Vec3(scale));
            ball.transform().setPosition(Vec3(0.5f - 0.5f * scale, 0.5f, 0));
        };
        placeAt(startScale);
        s.body(ball, true);
        Ear& ear = s.ear(ball);
        s.steps(2);
        for (int i = 1; i <= 25; ++i) {
            placeAt(startScale + (1 - startScale) * float(i) / 25.0f);
            s.steps(1);
        }
        s.steps(2);
        EXPECT_EQ(ear.contacts, std::vector<std::string>{"Wall"}) << "starting at " << startScale;
    }
}

namespace {

struct ResizeCase {
    const char* name;
    void (*add)(GameObject&);
    Vec3 from, to;
};

const ResizeCase kResizes[] = {
    {"Box", [](GameObject& o) { o.addComponent<BoxCollider>().size = Vec3(1, 2, 0.5f); }, Vec3(1),
     Vec3(2, 0.5f, 3)},
    {"ThinBox", [](GameObject& o) { o.addComponent<BoxCollider>().size = Vec3(4, 0.05f, 4); }, Vec3(1),
     Vec3(0.5f, 2, 1)},
    {"Sphere", [](GameObject& o) { o.addComponent<SphereCollider>().radius = 0.5f; }, Vec3(0.2f),
     Vec3(1, 3, 2)},
    {"CapsuleX",
     [](GameObject& o) {
         CapsuleCollider& c = o.addComponent<CapsuleCollider>();
         c.direction = 0;
         c.height = 3;
     },
     Vec3(0.3f), Vec3(1, 0.5f, 2)},
    {"CapsuleY", [](GameObject& o) { o.addComponent<CapsuleCollider>().center = Vec3(0, 1, 0); }, Vec3(0.1f),
     Vec3(1.5f, 1, 0.5f)},
    {"CapsuleZBecomingASphere",
     [](GameObject& o) {
         CapsuleCollider& c = o.addComponent<CapsuleCollider>();
         c.direction = 2;
         c.height = 2.5f;
     },
     Vec3(1), Vec3(2, 2, 0.5f)},
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.name;
}

class ResizedShapes : public testing::TestWithParam<std::tuple<ResizeCase, bool>> {};

} // namespace

TEST_P(ResizedShapes, MatchShapesBuiltAtThatSize) {
    const auto& [c, onBody] = GetParam();
    PhysicsTestScene s;
    GameObject& resized = s.engine().createObject("Resized");
    resized.transform().setLocalScale(c.from);
    c.add(resized);
    GameObject& built = s.engine().createObject("Built");
    built.transform().setPosition(Vec3(20, 0, 0));
    built.transform().setLocalScale(c.to);
    c.add(built);
    if (onBody) {
        s.body(resized, true);
        s.body(built, true);
    }
    s.steps(2);
    resized.transform().setLocalScale(c.to);
    s.steps(1);
    ASSERT_EQ(s.world->bodyCount(), onBody ? 2u : 0u);
    const Vec3 directions[] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},     {0, -1, 0},      {0, 0, 1},
                               {0, 0, -1}, {1, 1, 1},  {-1, 0.5f, 1}, {0.3f, -1, 0.7f}};
    for (const Vec3& d : directions) {
        const Vec3 out = glm::normalize(d) * 8.0f;
        const float want = distanceAlong(s, Vec3(20, 0, 0) + out, -glm::normalize(d));
        ASSERT_GT(want, 0.0f);
        EXPECT_NEAR(distanceAlong(s, out, -glm::normalize(d)), want, 1e-3f)
            << "from " << d.x << "," << d.y << "," << d.z;
    }
}

INSTANTIATE_TEST_SUITE_P(ScaleChange, ResizedShapes,
                         testing::Combine(testing::ValuesIn(kResizes), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "OnABody" : "Static");
                         });

TEST(ScaleChange, CompoundChildrenGrowWithTheBodyAndOnTheirOwn) {
    PhysicsTestScene s;
    GameObject& cart = s.engine().createObject("Cart");
    cart.transform().setPosition(Vec3(0, 5, 0));
    GameObject& left = s.box("Left", Vec3(-1, 5, 0), Vec3(1), &cart);
    GameObject& right = s.box("Right", Vec3(1, 5, 0), Vec3(1), &cart);
    Rigidbody& rb = s.body(cart, false, false);
    rb.drag = 0;
    s.steps(1);
    rb.setVelocity(Vec3(0, 0, 1));
    s.steps(1);
    const float z = cart.transform().position().z;
    RaycastHit hit;

    cart.transform().setLocalScale(Vec3(2));
    s.steps(1);
    ASSERT_TRUE(s.world->raycast(Vec3(2, 10, z + 0.02f), Vec3(0, -1, 0), 20, hit));
    EXPECT_EQ(hit.collider, right.getComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 6.0f, 2e-3f);

    // One child alone, queried before any step, through where the compound did not reach before.
    right.transform().setLocalScale(Vec3(3));
    ASSERT_TRUE(s.world->raycast(Vec3(10, 7.5f, z + 0.02f), Vec3(-1, 0, 0), 30, hit));
    EXPECT_EQ(hit.collider, right.getComponent<Collider>());
    EXPECT_NEAR(hit.point.x, 5.0f, 2e-3f);
    ASSERT_TRUE(s.world->raycast(Vec3(-2, 20, z + 0.02f), Vec3(0, -1, 0), 30, hit));
    EXPECT_EQ(hit.collider, left.getComponent<Collider>()) << "the other child kept its size";
    EXPECT_NEAR(hit.point.y, 6.0f, 2e-3f);
    EXPECT_NEAR(glm::distance(rb.velocity(), Vec3(0, 0, 1)), 0.0f, 1e-4f)
        << "its centre of mass moved towards the bigger child; its speed stayed";
}

TEST(ScaleChange, ShrinkingPlatformLetsGoOfWhatRestsOnIt) {
    PhysicsTestScene s;
    GameObject& platform = s.box("Platform", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    GameObject& crate = s.box("Crate", Vec3(3, 0.5f, 0));
    Rigidbody& rb = s.body(crate);
    s.steps(200);
    ASSERT_TRUE(rb.isSleeping());
    platform.transform().setLocalScale(Vec3(0.2f, 1, 1));
    s.steps(60);
    EXPECT_LT(crate.transform().position().y, -2.0f) << "nothing holds it any more";
}

// Bodies built alike share one Bullet shape; resizing one of them, by any of the ways a size
// changes, leaves the others as they were, and one rebuilt at the old size shares again.
TEST(ScaleChange, BodiesBuiltAlikeResizeOneByOne) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> resize;
    };
    const Case cases[] = {
        {"scale", [](GameObject& o) { o.transform().setLocalScale(Vec3(2)); }},
        {"collider size", [](GameObject& o) { o.getComponent<BoxCollider>()->size = Vec3(2); }},
        {"rebuilt bigger",
         [](GameObject& o) {
             o.getComponent<BoxCollider>()->size = Vec3(2);
             o.getComponent<Rigidbody>()->setEnabled(false);
             o.getComponent<Rigidbody>()->setEnabled(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestScene s;
        s.box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        std::vector<GameObject*> crates;
        for (int i = 0; i < 3; ++i) {
            crates.push_back(&s.box("Crate", Vec3(float(i) * 3 - 3, 0.5f, 0)));
            s.body(*crates.back(), true, false);
        }
        s.steps(2);
        c.resize(*crates[1]);
        s.steps(2);
        const auto top = [&](int i) {
            return 10 - distanceAlong(s, Vec3(float(i) * 3 - 3, 10, 0), Vec3(0, -1, 0));
        };
        EXPECT_NEAR(top(0), 1.0f, 1e-3f);
        EXPECT_NEAR(top(1), 1.5f, 1e-3f) << "the resized crate";
        EXPECT_NEAR(top(2), 1.0f, 1e-3f);
        // Back to the others' size, and rebuilt: alike again, and the others still stand as they were.
        crates[1]->transform().setLocalScale(Vec3(1));
        crates[1]->getComponent<BoxCollider>()->size = Vec3(1);
        s.steps(2);
        crates[0]->getComponent<BoxCollider>()->size = Vec3(1, 3, 1);
        s.steps(2);
        EXPECT_NEAR(top(0), 2.0f, 1e-3f);
        EXPECT_NEAR(top(1), 1.0f, 1e-3f);
        EXPECT_NEAR(top(2), 1.0f, 1e-3f);
    }
}
