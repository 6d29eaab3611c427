// Per-block rules outside the falling and landing: the upright/sliding switch, the platform rule,
// thrown blocks meeting each other, obstacles, the flight to a customer, falling off the tower, the
// glide and the drop, and the throw's real-time waits going on while the game is paused.

#include "BuildScene.hpp"

#include "platform/core/Log.hpp"
#include "platform/physics/BoxCollider.hpp"

#include <gtest/gtest.h>

using namespace build_test;

namespace {

// Builds a contact by hand, with one point at the other object's position and a straight-up
// vector. The tests pass it directly to onCollisionEnter, so a contact rule runs at once without a
// physics step having to bring two bodies together.
platform::Collision touching(GameObject& other) {
    platform::Collision c;
    c.gameObject = &other;
    c.contacts.push_back({other.transform().position(), {0, 1, 0}, 0});
    return c;
}

} // namespace

// The rest angle is set to 90, so 94.5 and 85.5 are 4.5 degrees off and stay upright, while 96 is
// 6 degrees off and slides. The method is called directly after each turn, so no physics step can
// move the angle in between.
TEST(RotationConstraint, UprightNearTheRestAngleAndSlidingBeyondFiveDegrees) {
    BuildScene s;
    // The block kind doubles as an index into kBlockTemplates, so the order of the kinds and of
    // the template paths must stay in step.
    GameObject& b = landed(s, blockData::TBLOCK, {0.62f, 1.4f, 0});
    b.getComponent<blockData>()->currentStableRotationX = 90;
    for (const auto& [angle, expected] :
         std::vector<std::pair<float, platform::RigidbodyConstraints>>{{90, platform::ConstraintsUpright},
                                                                       {94.5f, platform::ConstraintsUpright},
                                                                       {85.5f, platform::ConstraintsUpright},
                                                                       {96, platform::ConstraintsSliding},
                                                                       {0, platform::ConstraintsSliding}}) {
        b.transform().setEulerAngles({angle, 0, 0});
        b.getComponent<BlockBehaviour>()->adjustRotationConstraint();
        EXPECT_EQ(bodyOf(b).constraints, expected) << "at " << angle;
    }
    // Only in the build stage.
    s.setStage(levelManager::LevelType::RUNNING);
    // This value is neither of the two that the switch sets, so if the per-frame rule still ran in
    // the running stage, it would overwrite it and the check below would fail.
    bodyOf(b).setConstraints(platform::ConstraintsVerticalOnly);
    s.frames(2);
    EXPECT_EQ(bodyOf(b).constraints, platform::ConstraintsVerticalOnly);
}

// The rule depends on whether blocksOnPlatform is empty at the moment of contact: the first
// arrival fixes the held stack in place, and later ones only add themselves.
TEST(PlatformRule, TheFirstBlockOnTheTrayStabilisesTheStackBeforeItJoinsTheBottomLayer) {
    BuildScene s;
    GameObject& above = landed(s, blockData::OBLOCK, {0.62f, 2.5f, 0});
    // Loosened first, so that being kinematic afterwards can only come from the contact rule.
    bodyOf(above).setKinematic(false);
    // blockAt leaves the block in no list, unlike landed. That is why stabilising the held stack
    // passes it by.
    GameObject& b = blockAt(s, blockData::LBLOCK, {0.62f, 1.3f, 0.3f});
    b.getComponent<BlockBehaviour>()->onCollisionEnter(touching(*s.platform));
    EXPECT_TRUE(bodyOf(above).isKinematic);
    EXPECT_EQ(bodyOf(above).constraints, platform::ConstraintsVerticalOnly);
    EXPECT_FALSE(bodyOf(b).constraints == platform::ConstraintsVerticalOnly) << "not yet in the stack";
    EXPECT_TRUE(b.getComponent<BlockBehaviour>()->onPlatform);
    ASSERT_EQ(s.build->blocksOnPlatform.size(), 1u);

    // A second block on the tray just joins the bottom layer.
    bodyOf(above).setKinematic(false);
    // The bottom layer already holds one block, so this contact must leave the loosened block
    // above as it is.
    GameObject& c = blockAt(s, blockData::LBLOCK, {0.62f, 1.3f, -0.3f});
    c.getComponent<BlockBehaviour>()->onCollisionEnter(touching(*s.platform));
    EXPECT_FALSE(bodyOf(above).isKinematic);
    EXPECT_EQ(s.build->blocksOnPlatform.size(), 2u);
}

// What counts is the state of the block that is touched: meeting another thrown block changes
// nothing, while meeting a held one puts the thrown block back into the stack.
TEST(ThrownBlocks, OneComingDownOnAnotherThrownBlockIsNotTakenBackIntoTheStack) {
    BuildScene s;
    s.setStage(levelManager::LevelType::RUNNING);
    GameObject& a = landed(s, blockData::OBLOCK, {0.62f, 2.5f, 0});
    GameObject& b = landed(s, blockData::OBLOCK, {0.62f, 1.9f, 0});
    GameObject& stack = landed(s, blockData::OBLOCK, {0.62f, 1.3f, 0});
    // Moves both blocks from the held list to the thrown list by hand, which avoids the timed
    // steps that throwBlock would start.
    for (GameObject* t : {&a, &b}) {
        s.build->removeHoldingObject(t);
        s.build->throwedBlocks.emplace_back(t);
    }
    a.getComponent<BlockBehaviour>()->onCollisionEnter(touching(b));
    EXPECT_FALSE(BuildManager::contains(s.build->holdingBlocks, &a));
    EXPECT_TRUE(BuildManager::contains(s.build->throwedBlocks, &a));

    // The touched block is still held, so this one goes to the end of the held list, leaves the
    // thrown list and becomes kinematic again.
    b.getComponent<BlockBehaviour>()->onCollisionEnter(touching(stack));
    EXPECT_EQ(s.build->holdingBlocks.back().get(), &b);
    EXPECT_FALSE(BuildManager::contains(s.build->throwedBlocks, &b));
    EXPECT_TRUE(bodyOf(b).isKinematic);
    // The recorded rest position is local, that is, relative to the platform the block is a child
    // of, so it stays valid when the platform moves.
    EXPECT_EQ(b.getComponent<blockData>()->defaultPositionVector, b.transform().localPosition());
}

TEST(Obstacles, AnObstacleTriggerFreesTheBlockButLeavesItInTheLists) {
    BuildScene s;
    GameObject& b = landed(s, blockData::OBLOCK, {0.62f, 1.3f, 0});
    GameObject& obstacle = s.engine().createObject("Car");
    obstacle.setTag("obstacle");
    auto& trigger = obstacle.addComponent<platform::BoxCollider>();
    trigger.isTrigger = true;
    // The handler gets the collider, and the tag sits on the object that owns it. The block is
    // released to move and turn freely, but onSceneBlocks still holds it.
    b.getComponent<BlockBehaviour>()->onTriggerEnter(trigger);
    EXPECT_FALSE(bodyOf(b).isKinematic);
    EXPECT_EQ(bodyOf(b).constraints, platform::ConstraintsFree);
    EXPECT_TRUE(BuildManager::contains(s.build->onSceneBlocks, &b));
}

TEST(Delivery, TheBlockFliesToTheCustomerLeavesEveryListAndTheStackDropsWhenTheBottomEmpties) {
    BuildScene s;
    GameObject& b = landed(s, blockData::LBLOCK, {0.62f, 1.3f, 0});
    GameObject& top = landed(s, blockData::OBLOCK, {0.62f, 1.9f, 0});
    // Makes this block the only one in the bottom layer, so that its departure empties the layer
    // and triggers the release of the stack.
    s.build->addOnPlatformObject(&b);
    b.getComponent<BlockBehaviour>()->onPlatform = true;
    // Holds the upper block kinematic beforehand; without this the later check that it was
    // released would prove nothing.
    s.build->stabilizeAllHoldingBlocks();
    GameObject& customer = s.engine().createObject("Customer");
    customer.transform().setPosition({6, 1, 3});

    b.getComponent<BlockBehaviour>()->goToCustomer(customer, 0.5f);
    EXPECT_FALSE(BuildManager::contains(s.build->onSceneBlocks, &b));
    EXPECT_FALSE(BuildManager::contains(s.build->holdingBlocks, &b));
    EXPECT_TRUE(s.build->blocksOnPlatform.empty());
    EXPECT_FALSE(b.getComponent<BlockBehaviour>()->onPlatform);
    EXPECT_EQ(b.transform().parent(), nullptr);
    EXPECT_FALSE(bodyOf(top).isKinematic) << "the stack is released onto the tray";
    // The entry for the kind has to remain with a count of zero, because the result of find is
    // dereferenced without a check.
    EXPECT_EQ(*s.build->blockInSceneCounter.find(blockData::LBLOCK), 0);

    customer.transform().setPosition({0, 0, 0}); // the target is taken once, at the start
    // Forty frames are about 0.67 s at the 60 frames a second used here, enough for the 0.5 s
    // flight to end.
    s.frames(40);
    EXPECT_LT(glm::distance(b.transform().position(), Vec3{6, 1, 3}), 0.01f);
}

TEST(FallFromTower, DetachesFreesAndPushesBackwardsButLeavesTheListsToTheSway) {
    BuildScene s;
    s.setStage(levelManager::LevelType::RUNNING);
    GameObject& b = landed(s, blockData::OBLOCK, {0.62f, 2.0f, 0});
    // Starts from a fixed, kinematic block, so the checks below show that fallFromTower itself
    // frees it.
    s.build->stablizeAllBlocks();
    b.getComponent<BlockBehaviour>()->fallFromTower(400); // strong enough to clear the tray
    EXPECT_EQ(b.transform().parent(), nullptr);
    EXPECT_FALSE(bodyOf(b).isKinematic);
    EXPECT_EQ(bodyOf(b).constraints, platform::ConstraintsFree);
    EXPECT_FALSE(b.getComponent<BlockBehaviour>()->enabled());
    EXPECT_TRUE(BuildManager::contains(s.build->onSceneBlocks, &b));
    // The push shows up as velocity only after physics has stepped; backwards is negative z.
    s.frames(2);
    EXPECT_LT(bodyOf(b).velocity().z, 0);

    // Its contact rules still act: the floor removes it.
    const platform::Ref<GameObject> ref = &b;
    // fallFromTower left the block listed, so the test takes it out itself before the floor
    // destroys it.
    s.build->removeObject(&b);
    s.build->removeHoldingObject(&b);
    // The reference turns false once the object is destroyed, which ends the loop early. After
    // that b refers to a dead object, so only ref may be read.
    for (int i = 0; i < 300 && ref; ++i)
        s.frames(1);
    EXPECT_FALSE(ref);
}

TEST(Glide, ReachesTheThrowPointAndAZeroDurationGoesThereAtOnce) {
    for (float duration : {0.0f, 0.5f}) {
        BuildScene s;
        GameObject& b =
            s.engine().instantiate(*s.templateAt(kBlockTemplates[2]), {3, 3, 3}, platform::math::identity());
        b.getComponent<BlockChecker>()->locked = true;
        const Vec3 target = s.build->toThrowPosition->transform().position();
        platform::LogCapture log;
        b.getComponent<BlockBehaviour>()->goToThrowPositionCourotine(duration);
        EXPECT_TRUE(log.contains("going"));
        // With no duration the block must arrive within the call itself, before any frame has run,
        // and there is no midway point to check.
        if (duration == 0) {
            EXPECT_EQ(b.transform().position(), target);
            continue;
        }
        EXPECT_EQ(b.transform().position(), (Vec3{3, 3, 3})) << "the first placement is the start";
        // Twelve frames are 0.2 s of the 0.5 s glide. At an even speed 60% of the distance would
        // be left, a ratio of 0.6, which is inside the 0.3 to 0.7 band.
        s.frames(12);
        const float half =
            glm::distance(b.transform().position(), target) / glm::distance(Vec3{3, 3, 3}, target);
        EXPECT_GT(half, 0.3f);
        EXPECT_LT(half, 0.7f);
        // Brings the total to 42 frames, or 0.7 s. The comparison is exact, so the glide has to
        // finish on the target itself and not just near it.
        s.frames(30);
        EXPECT_EQ(b.transform().position(), target);
    }
}

TEST(Drop, GoDownReleasesTheBlockStraightDown) {
    BuildScene s;
    GameObject& b = landed(s, blockData::OBLOCK, {0.62f, 2.5f, 0});
    b.getComponent<BlockBehaviour>()->update(); // constraint switch aside
    s.setStage(levelManager::LevelType::RUNNING);
    // Makes the block kinematic so that its release by goDown can be seen.
    s.build->stablizeAllBlocks();
    platform::LogCapture log;
    b.getComponent<BlockBehaviour>()->goDown();
    EXPECT_TRUE(log.contains("falled"));
    EXPECT_FALSE(bodyOf(b).isKinematic);
    EXPECT_EQ(bodyOf(b).constraints, platform::ConstraintsVerticalOnly);
    const float y = b.transform().position().y;
    s.frames(10);
    EXPECT_LT(b.transform().position().y, y - 0.05f);
}

TEST(ThrowSequence, ItsWaitsAreRealTimeSoTheBlockLeavesTheBottomLayerWhilePaused) {
    BuildScene s;
    s.setStage(levelManager::LevelType::RUNNING);
    GameObject& b = landed(s, blockData::OBLOCK, {0.62f, 1.3f, 0});
    s.build->addOnPlatformObject(&b);
    s.build->stablizeAllBlocks();
    // Stops game time. A wait counted in scaled time would never end, so any later step of the
    // sequence proves that the waits use real time.
    s.engine().time().timeScale = 0;
    s.build->throwBlock();
    EXPECT_TRUE(BuildManager::contains(s.build->throwedBlocks, &b));
    EXPECT_TRUE(BuildManager::contains(s.build->blocksOnPlatform, &b)) << "it leaves after the first wait";
    s.frames(3); // 50 ms of real time
    EXPECT_FALSE(BuildManager::contains(s.build->blocksOnPlatform, &b));
    EXPECT_FALSE(b.getComponent<BlockBehaviour>()->onPlatform);
    // Fifteen frames in all, about 250 ms, by which time the later step has released the block to
    // move vertically.
    s.frames(12);
    EXPECT_FALSE(bodyOf(b).isKinematic);
    EXPECT_EQ(bodyOf(b).constraints, platform::ConstraintsVerticalOnly);
}

TEST(FloorRule, AThrownBlockThatMissesTheStackLeavesNoDeadEntryBehind) {
    BuildScene s;
    s.setStage(levelManager::LevelType::RUNNING);
    GameObject& b = landed(s, blockData::OBLOCK, {0.62f, 1.3f, 0});
    // The block is now in the thrown list and still in onSceneBlocks, so the floor contact has two
    // lists to clear.
    s.build->removeHoldingObject(&b);
    s.build->throwedBlocks.emplace_back(&b);
    GameObject& floor = s.stage->transform().find("Floor")->gameObject();
    b.getComponent<BlockBehaviour>()->onCollisionEnter(touching(floor));
    // After this frame the test reads only the lists, as b may already be destroyed. Both must be
    // empty, not merely hold references that have gone null.
    s.frames(1);
    EXPECT_TRUE(s.build->throwedBlocks.empty());
    EXPECT_TRUE(s.build->onSceneBlocks.empty());
}

TEST(LandingProbe, OnlyTheControlledOrBarDroppedBlockLandsOnABlockInTheBuildStage) {
    struct Case {
        const char* name;
        bool controlled;
        bool fromBar;
        bool running;
        const char* otherTag;
        bool lands;
    };
    // The first two rows are the two ways to qualify. Each of the others breaks one condition: no
    // claim to the block, the wrong stage, or a touched object that is not a block.
    for (const Case& c : {Case{"controlled", true, false, false, "block", true},
                          Case{"from the bar", false, true, false, "block", true},
                          Case{"stranger", false, false, false, "block", false},
                          Case{"in the run", true, false, true, "block", false},
                          Case{"on the floor", true, false, false, "floor", false}}) {
        BuildScene s;
        // Created without a parent, so finding it under the platform later can only be the result
        // of landing.
        GameObject& b = s.engine().instantiate(*s.templateAt(kBlockTemplates[1]), {0.62f, 2, 0},
                                               platform::math::identity());
        if (c.controlled) s.build->spawnedObject = &b;
        b.getComponent<BlockChecker>()->droppedFromBar = c.fromBar;
        if (c.running) s.setStage(levelManager::LevelType::RUNNING);
        GameObject& other = s.engine().createObject("Other");
        other.setTag(c.otherTag);
        b.getComponent<BlockChecker>()->onCollisionEnter(touching(other));
        EXPECT_EQ(b.getComponent<BlockChecker>()->locked, c.lands) << c.name;
        EXPECT_EQ(BuildManager::contains(s.build->onSceneBlocks, &b), c.lands) << c.name;
        EXPECT_EQ(b.transform().parent() == &s.platform->transform(), c.lands) << c.name;
        // Landing also gives up control by clearing spawnedObject, and leaves the body to physics
        // rather than fixing it.
        if (c.lands) {
            EXPECT_FALSE(s.build->spawnedObject) << c.name;
            EXPECT_FALSE(bodyOf(b).isKinematic) << c.name;
        }
        // A second contact changes nothing.
        b.getComponent<BlockChecker>()->onCollisionEnter(touching(other));
        // The limit covers both outcomes: a landed block stays listed once, and a refused one is
        // not listed.
        EXPECT_LE(s.build->onSceneBlocks.size(), 1u) << c.name;
    }
}
