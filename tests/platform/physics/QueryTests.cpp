// Ray casts, sphere overlaps and the collision matrix respect layers, triggers and compounds.
#include "PhysicsTestScene.hpp"

#include <algorithm>

using namespace physics_test;

namespace {

struct Lane : PhysicsTestScene {
    // Three posts along +x on layers 0, 3 and 5, and a trigger on layer 0 in front of them all.
    Lane() {
        post(box("Post0", Vec3(2, 0, 0)), 0);
        post(box("Post3", Vec3(4, 0, 0)), 3);
        post(box("Post5", Vec3(6, 0, 0)), 5);
        GameObject& gate = box("Gate", Vec3(1, 0, 0), Vec3(0.2f, 2, 2));
        gate.getComponent<BoxCollider>()->isTrigger = true;
    }
    static void post(GameObject& o, int layer) { o.setLayer(layer); }
    // Casts from the origin along +x, so the answer is the nearest post or gate that the mask and
    // the trigger flag let through. A miss becomes "none", which keeps the hit from being read
    // when nothing filled it.
    std::string firstHit(std::uint32_t mask, bool triggers = false) {
        RaycastHit hit;
        if (!world->raycast(Vec3(0), Vec3(1, 0, 0), 100, hit, mask, triggers)) return "none";
        return hit.collider->gameObject().name();
    }
    std::vector<std::string> around(const Vec3& c, float r, std::uint32_t mask, bool triggers = true) {
        std::vector<std::string> names;
        for (Collider* col : world->overlapSphere(c, r, mask, triggers))
            names.push_back(col->gameObject().name());
        // Sorting makes the comparison independent of the order the world lists colliders in.
        // Repeats are kept, so a collider reported twice fails the test.
        std::sort(names.begin(), names.end());
        return names;
    }
};

using Names = std::vector<std::string>;

} // namespace

TEST(Queries, RaycastTakesTheFirstColliderInTheMask) {
    Lane s;
    EXPECT_EQ(s.firstHit(kAllLayers), "Post0") << "triggers are passed through by default";
    EXPECT_EQ(s.firstHit(kAllLayers, true), "Gate");
    // Clearing only the bit of layer 0 drops Post0, and the ray must carry on to Post3 behind it.
    EXPECT_EQ(s.firstHit(~LayerMask::of(0).value), "Post3");
    EXPECT_EQ(s.firstHit(LayerMask::of(5)), "Post5");
    EXPECT_EQ(s.firstHit(LayerMask::of(7)), "none");

    RaycastHit hit;
    // The direction has length 2 on purpose: the distance must come back in world units, 3.5 to
    // the face of Post3, and not as 1.75 lengths of the direction.
    ASSERT_TRUE(s.world->raycast(Vec3(0), Vec3(2, 0, 0), 100, hit, LayerMask::of(3)));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_NEAR(glm::distance(hit.point, Vec3(3.5f, 0, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(hit.normal, Vec3(-1, 0, 0)), 0.0f, 1e-3f);
    // Post0 begins at 1.5, just past the end of this ray. The gate at 0.9 is within reach but is a
    // trigger, which the default leaves out.
    EXPECT_FALSE(s.world->raycast(Vec3(0), Vec3(1, 0, 0), 1.4f, hit)) << "beyond the maximum distance";
    // From the centre of Post0 the ray leaves through its far face after 0.5 and ends at x = 3,
    // short of Post3, so a hit could only be the post it started in.
    EXPECT_FALSE(s.world->raycast(Vec3(2, 0, 0), Vec3(1, 0, 0), 1.0f, hit)) << "starting inside a post";
}

TEST(Queries, RayFromInsideAControllerFindsTheGroundBelowIt) {
    PhysicsTestScene s;
    s.box("Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    GameObject& runner = s.engine().createObject("Runner");
    runner.transform().setPosition(Vec3(0, 1.5f, 0));
    runner.addComponent<CharacterController>();
    RaycastHit hit;
    // The ray starts at the controller's centre and meets the ground's top at y = 0 after 1.5,
    // inside its length of 2. Reporting the controller here would hide the ground from any check
    // made from within it.
    ASSERT_TRUE(s.world->raycast(Vec3(0, 1.5f, 0), Vec3(0, -1, 0), 2, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
    EXPECT_NEAR(glm::distance(hit.normal, Vec3(0, 1, 0)), 0.0f, 1e-4f);
    ASSERT_TRUE(s.world->raycast(Vec3(3, 1.5f, 0), Vec3(-1, 0, 0), 10, hit)) << "from outside it is hit";
    EXPECT_EQ(hit.collider, runner.getComponent<Collider>());
    EXPECT_NEAR(hit.distance, 2.5f, 5e-3f) << "Bullet casts against round shapes to a few millimetres";
}

TEST(Queries, RaycastChecksEachChildOfACompoundByItsOwnLayer) {
    PhysicsTestScene s;
    GameObject& block = s.engine().createObject("Block");
    s.box("Near", Vec3(2, 0, 0), Vec3(1), &block).setLayer(4);
    s.box("Far", Vec3(3, 0, 0), Vec3(1), &block).setLayer(6);
    // The body on the parent takes in both children's colliders, which is why the hit below names
    // the child while its attached body is the parent's.
    s.body(block, true);
    RaycastHit hit;
    // Near starts at x = 1.5 and Far at 2.5, so the ray has to pass through one child of the same
    // body to reach the other.
    ASSERT_TRUE(s.world->raycast(Vec3(0), Vec3(1, 0, 0), 10, hit, LayerMask::of(6)));
    EXPECT_EQ(hit.collider->gameObject().name(), "Far");
    EXPECT_EQ(hit.collider->attachedRigidbody(), block.getComponent<Rigidbody>());
    ASSERT_TRUE(s.world->raycast(Vec3(0), Vec3(1, 0, 0), 10, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
}

TEST(Queries, SphereOverlapListsEveryColliderInTheMaskOnce) {
    Lane s;
    // The sphere spans x from 2 to 4 and cuts into the posts ending at 2.5 and starting at 3.5.
    // The gate ends at 1.1 and stays out, even though triggers are asked for.
    EXPECT_EQ(s.around(Vec3(3, 0, 0), 1.0f, kAllLayers), (Names{"Post0", "Post3"}));
    EXPECT_EQ(s.around(Vec3(3, 0, 0), 1.0f, LayerMask::of(3)), (Names{"Post3"}));
    EXPECT_EQ(s.around(Vec3(1, 0, 0), 0.2f, kAllLayers), (Names{"Gate"}));
    EXPECT_EQ(s.around(Vec3(1, 0, 0), 0.2f, kAllLayers, false), (Names{}));
    EXPECT_EQ(s.around(Vec3(4, 0, 0), 0.1f, kAllLayers), (Names{"Post3"})) << "wholly inside counts";
    EXPECT_EQ(s.around(Vec3(4, 2, 0), 1.0f, kAllLayers), (Names{}))
        << "1.5 from the post's top, out of reach";
    // The post's top is at y = 0.5, which is 0.4 below the sphere's centre and within its radius
    // of 0.5.
    EXPECT_TRUE(s.world->checkSphere(Vec3(6, 0.9f, 0), 0.5f, LayerMask::of(5)));
    EXPECT_FALSE(s.world->checkSphere(Vec3(6, 0.9f, 0), 0.5f, LayerMask::of(3)));

    // A compound counts each of its colliders on its own.
    GameObject& block = s.engine().createObject("Block");
    block.transform().setPosition(Vec3(0, 5, 0));
    s.box("Left", Vec3(-0.5f, 5, 0), Vec3(1), &block);
    s.box("Right", Vec3(0.5f, 5, 0), Vec3(1), &block);
    s.body(block, true);
    // The two boxes share the face at x = 0, so a sphere centred there reaches into both.
    EXPECT_EQ(s.around(Vec3(0, 5, 0), 0.3f, kAllLayers), (Names{"Left", "Right"}));
    // Moved by code, it is found where it went without waiting for a physics step.
    block.transform().setPosition(Vec3(0, 9, 0));
    EXPECT_EQ(s.around(Vec3(0, 9, 0), 0.3f, kAllLayers), (Names{"Left", "Right"}));
}

TEST(Queries, LayersThatDoNotCollideNeitherBlockNorReport) {
    PhysicsTestScene s;
    s.world->setLayerCollision(2, 9, false);
    // Asked in the opposite order to the one it was set in: a pair of layers has one answer,
    // whichever is named first.
    EXPECT_FALSE(s.world->layersCollide(9, 2));
    EXPECT_TRUE(s.world->layersCollide(2, 2));
    GameObject& floor = s.box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
    floor.setLayer(9);
    GameObject& zone = s.box("Zone", Vec3(0, 2, 0), Vec3(2, 0.5f, 2));
    zone.getComponent<BoxCollider>()->isTrigger = true;
    zone.setLayer(9);
    GameObject& ghost = s.box("Ghost", Vec3(0, 4, 0));
    ghost.setLayer(2);
    s.body(ghost);
    GameObject& solid = s.box("Solid", Vec3(3, 4, 0));
    s.body(solid);
    Ear& ghostEar = s.ear(ghost);
    // At 0.02 s a step this is 2.4 s, enough for the ghost to fall through the zone and the floor,
    // and for the solid box to land and come to rest.
    s.steps(120);
    EXPECT_LT(ghost.transform().position().y, -2.0f) << "fell through the floor";
    EXPECT_TRUE(ghostEar.triggers.empty() && ghostEar.contacts.empty());
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.03f) << "layer 0 still meets layer 9";

    // Changing the matrix while running applies to pairs already there.
    s.world->setLayerCollision(0, 9, false);
    // The solid box already rests on the floor here, so the contact it has must be let go, not
    // just new ones refused.
    s.steps(60);
    EXPECT_LT(solid.transform().position().y, 0.0f);
}

TEST(Queries, ColliderBoundsAreWorldBoxesOfTheScaledTurnedShape) {
    PhysicsTestScene s;
    GameObject& holder = s.engine().createObject("Holder");
    holder.transform().setLocalScale(Vec3(2));
    GameObject& boxObj = s.box("Box", Vec3(1, 0, 0), Vec3(1, 1, 2), &holder);
    boxObj.transform().setRotation(math::angleAxis(90, math::kUp));
    boxObj.getComponent<BoxCollider>()->center = Vec3(0, 0.5f, 0);
    // Half sizes 0.5, 0.5, 1 double to 1, 1, 2, and the quarter turn about the up axis swaps x and
    // z. The centre offset of 0.5 also doubles, lifting the box to y = 1.
    const Bounds b = boxObj.getComponent<Collider>()->bounds();
    EXPECT_NEAR(glm::distance(b.center, Vec3(1, 1, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(b.extents, Vec3(2, 1, 1)), 0.0f, 1e-4f) << "the long side turned onto x";

    GameObject& pill = s.engine().createObject("Pill");
    CapsuleCollider& cap = pill.addComponent<CapsuleCollider>();
    cap.direction = 0;
    cap.radius = 0.25f;
    EXPECT_NEAR(glm::distance(cap.bounds().extents, Vec3(1, 0.25f, 0.25f)), 0.0f, 1e-4f);

    GameObject& runner = s.engine().createObject("Runner");
    runner.transform().setRotation(math::angleAxis(90, math::kRight));
    CharacterController& cc = runner.addComponent<CharacterController>();
    // Lying down with its object, the controller would measure 0.5, 0.5, 1 instead.
    EXPECT_NEAR(glm::distance(cc.bounds().extents, Vec3(0.5f, 1, 0.5f)), 0.0f, 1e-4f)
        << "controllers stay upright";
}
