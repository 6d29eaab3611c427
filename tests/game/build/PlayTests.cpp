// The build stage played through the real engine: a requested block descends, follows the
// steering point lane by lane, turns on a tap or R, lands and joins the tower; blocks that reach
// the floor are removed; the spawn point climbs and sinks with the tower; in the run stage taps and
// E throw a bottom-layer block to the top of the stack.

#include "BuildScene.hpp"

#include "platform/input/Key.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace build_test;

namespace {

GameObject* spawn(BuildScene& s) {
    s.build->InstantiateNewBlock();
    return s.build->spawnedObject.get();
}

/// Requests a block, lets it land where it falls and returns it.
GameObject* landOne(BuildScene& s) {
    GameObject* b = spawn(s);
    EXPECT_NE(b, nullptr);
    if (!b) return nullptr;
    EXPECT_TRUE(s.untilLanded(b));
    s.frames(30); // settle
    return b;
}

float laneNearest(const BuildManager& b, float z) {
    float best = b.blockGridTransformsZ.front();
    for (float l : b.blockGridTransformsZ)
        if (std::fabs(l - z) < std::fabs(best - z)) best = l;
    return best;
}

} // namespace

TEST(Descent, TheControlledBlockSinksByFallSpeedEachPhysicsStepAndKeepsItsLaneUntilHeld) {
    BuildScene s;
    GameObject* b = spawn(s);
    ASSERT_NE(b, nullptr);
    b->transform().setPosition(b->transform().position() + Vec3{0, 0, 0.37f}); // between lanes
    const Vec3 start = b->transform().position();
    s.frames(10);
    const Vec3 now = b->transform().position();
    EXPECT_NEAR(start.y - now.y, 10 * s.build->fallSpeed * s.engine().time().fixedDeltaTime, 1e-4f);
    EXPECT_FLOAT_EQ(now.z, start.z);
    EXPECT_FLOAT_EQ(now.x, start.x);
}

TEST(Steering, ADragToTheRightMovesTheBlockLaneByLaneToTheRightOfTheScreen) {
    BuildScene s;
    GameObject* b = spawn(s);
    ASSERT_NE(b, nullptr);
    const Vec2 startScreen = s.screenOf(b->transform().position());
    // A slow drag to the right: 60 px a frame for 20 frames.
    const Vec2 from{540, 900};
    s.script().drag(s.frame() + 1, from, from + Vec2{600, 0}, 20);
    float lastZ = b->transform().position().z;
    int laneChanges = 0;
    for (int i = 0; i < 22; ++i) {
        s.frames(1);
        const float z = b->transform().position().z;
        EXPECT_NEAR(z, laneNearest(*s.build, z), 1e-5f) << "the block sits on a lane, frame " << i;
        if (std::fabs(z - lastZ) > 1e-5f) ++laneChanges;
        lastZ = z;
    }
    EXPECT_GE(laneChanges, 2) << "it steps through lanes, one jump at a time";
    EXPECT_GT(s.screenOf(b->transform().position()).x, startScreen.x + 50);
    // The steering point stays inside its bounds however far the finger goes.
    EXPECT_LE(std::fabs(s.steering->transform().localPosition().z), s.touch->maxPositionX + 1e-5f);
}

TEST(Steering, PicksTheNearestLaneAndTheEarlierOneOnATie) {
    BuildScene s;
    GameObject* b = spawn(s);
    ASSERT_NE(b, nullptr);
    s.build->blockGridTransformsZ = {0.1f, -0.1f, 0.5f};
    s.script().hold(s.frame() + 1, {540, 900}, 5);
    s.frames(3);
    EXPECT_FLOAT_EQ(b->transform().position().z, 0.1f); // the steering point is at z 0: a tie

    s.build->blockGridTransformsZ.clear();
    s.frames(1);
    EXPECT_FLOAT_EQ(b->transform().position().z, 0.0f);
}

TEST(Turning, ATapOrRTurnsTheFallingBlockAQuarterAboutXAndRecordsItsRestAngle) {
    BuildScene s;
    GameObject* b = spawn(s);
    ASSERT_NE(b, nullptr);
    blockData* d = b->getComponent<blockData>();

    s.script().tap(s.frame() + 1, {300, 1500});
    s.frames(3);
    EXPECT_FLOAT_EQ(d->currentStableRotationX, 90);
    EXPECT_NEAR(std::fabs(glm::dot(b->transform().up(), Vec3{0, 0, 1})), 1, 1e-4f)
        << "turned a quarter about x";

    s.script().key(s.frame() + 1, platform::Key::R);
    s.frames(2);
    s.script().key(s.frame() + 1, platform::Key::R);
    s.frames(2);
    EXPECT_FLOAT_EQ(d->currentStableRotationX, -90) << "270 is stored as -90";

    // A drag is no tap: it steers but does not turn.
    s.script().drag(s.frame() + 1, {300, 1500}, {400, 1500}, 5);
    s.frames(8);
    EXPECT_FLOAT_EQ(d->currentStableRotationX, -90);
}

TEST(Landing, ALandedBlockJoinsTheTowerTheStackAndTheBottomLayerAndFreesTheSpawn) {
    BuildScene s;
    GameObject* b = spawn(s);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(s.untilLanded(b));
    EXPECT_FALSE(s.build->spawnedObject);
    EXPECT_EQ(b->transform().parent(), &s.platform->transform());
    EXPECT_TRUE(BuildManager::contains(s.build->onSceneBlocks, b));
    EXPECT_TRUE(BuildManager::contains(s.build->holdingBlocks, b));
    EXPECT_TRUE(BuildManager::contains(s.build->blocksOnPlatform, b));
    EXPECT_TRUE(b->getComponent<BlockBehaviour>()->onPlatform);
    EXPECT_EQ(*s.build->blockInSceneCounter.find(b->getComponent<blockData>()->type), 1);

    // Landed blocks are no longer lowered by script.
    s.frames(30);
    const float y = b->transform().position().y;
    s.frames(30);
    EXPECT_NEAR(b->transform().position().y, y, 0.01f);
    EXPECT_GT(y, s.platform->transform().position().y);
}

TEST(Landing, ASecondBlockStacksOnTheFirstAndTheSpawnPointClimbsAboveTheTower) {
    SceneOptions o;
    o.cameraManager = true;
    BuildScene s(o);
    const float spawnY = s.build->spawnTransform->transform().position().y;
    GameObject* first = landOne(s);
    GameObject* second = landOne(s);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(s.build->onSceneBlocks.size(), 2u);
    EXPECT_EQ(s.build->holdingBlocks.size(), 2u);
    EXPECT_GT(second->transform().position().y, first->transform().position().y + 0.2f);
    EXPECT_FALSE(BuildManager::contains(s.build->blocksOnPlatform, second)) << "it rests on the first";

    const float top = s.build->getTopOfTower();
    const float spawnNow = s.build->spawnTransform->transform().position().y;
    EXPECT_GE(spawnNow - top, s.build->cameraGoUpDistance);
    EXPECT_LT(spawnNow - top, s.build->cameraGoUpDistance + s.cameras->cameraGoUpValue + 1e-4f);
    EXPECT_GT(spawnNow, spawnY);
}

TEST(Floor, ABlockReachingTheFloorLeavesEveryListIsRemovedAndLowersTheSpawnOneStep) {
    SceneOptions o;
    o.cameraManager = true;
    BuildScene s(o);
    GameObject* b = spawn(s);
    ASSERT_NE(b, nullptr);
    b->transform().setPosition(b->transform().position() + Vec3{0, 0, 3}); // beside the tray
    const platform::Ref<GameObject> ref = b;
    const float spawnY = s.build->spawnTransform->transform().position().y;
    for (int i = 0; i < 400 && ref; ++i)
        s.frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(s.build->spawnedObject);
    EXPECT_TRUE(s.build->onSceneBlocks.empty());
    // An empty tower reads -1000 as its top, so a fallen block always lowers the spawn point.
    EXPECT_NEAR(s.build->spawnTransform->transform().position().y, spawnY - s.cameras->cameraGoUpValue,
                1e-4f);
}

TEST(RunStage, ATapThrowsABottomBlockToTheTopOfTheStackAndNeverTurns) {
    BuildScene s;
    GameObject* first = landOne(s);
    GameObject* second = landOne(s);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(s.build->blocksOnPlatform.size(), 1u);
    s.build->stablizeAllBlocks();
    s.build->initializeBlocksData();
    s.setStage(levelManager::LevelType::RUNNING);
    GameObject* falling = spawn(s); // a block still under control does not turn in the run
    ASSERT_NE(falling, nullptr);
    const platform::Quat turned = falling->transform().rotation();

    s.script().tap(s.frame() + 1, {540, 1500});
    s.frames(3);
    EXPECT_TRUE(BuildManager::contains(s.build->throwedBlocks, first));
    EXPECT_FALSE(BuildManager::contains(s.build->holdingBlocks, first));
    EXPECT_EQ(falling->transform().rotation(), turned);
    s.engine().destroy(*falling);

    for (int i = 0; i < 240 && !s.build->throwedBlocks.empty(); ++i)
        s.frames(1);
    s.frames(30);
    EXPECT_TRUE(s.build->throwedBlocks.empty());
    ASSERT_EQ(s.build->holdingBlocks.size(), 2u);
    EXPECT_EQ(s.build->holdingBlocks.back().get(), first) << "it settled on top";
    ASSERT_EQ(s.build->blocksOnPlatform.size(), 1u);
    EXPECT_EQ(s.build->blocksOnPlatform.front().get(), second) << "the stack dropped onto the tray";
    EXPECT_GT(first->transform().position().y, second->transform().position().y + 0.2f);
    EXPECT_NEAR(first->transform().position().x, s.platform->transform().position().x, 0.05f);
}

TEST(RunStage, TheEKeyThrowsAndTheStartsRaisedFlagClearsWhenTheNextTouchEnds) {
    BuildScene s;
    landOne(s);
    s.build->stablizeAllBlocks();
    s.setStage(levelManager::LevelType::RUNNING);
    s.touch->touchedOnUI = true;                                 // raised by the start of the run
    s.script().drag(s.frame() + 1, {540, 1500}, {700, 1500}, 3); // a swipe, not a tap
    s.frames(2);
    EXPECT_TRUE(s.touch->touchedOnUI);
    s.frames(4);
    EXPECT_FALSE(s.touch->touchedOnUI);
    EXPECT_TRUE(s.build->throwedBlocks.empty());

    s.script().key(s.frame() + 1, platform::Key::E);
    s.frames(2);
    EXPECT_EQ(s.build->throwedBlocks.size(), 1u);
}
