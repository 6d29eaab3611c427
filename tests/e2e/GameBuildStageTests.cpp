// A level's build stage played through the screen only: six blocks asked for with the
// new-block control, steered by finger drags into different lanes, one turned by a tap, all landed.
#include "e2e/GameSession.hpp"

#include "game/build/BuildManager.hpp"
#include "game/build/blockData.hpp"
#include "game/flow/levelManager.hpp"
#include "game/meta/CameraManager.hpp"
#include "platform/camera/VirtualCamera.hpp"
#include "platform/core/Engine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

using game_e2e::GameSession;
using platform::Vec2;

constexpr float kLane = 0.3f;         // lane spacing of the build stage, world units
constexpr float kNudgePixels = 70.0f; // a drag that moves the steering point about one lane

TEST(GameTitle, PlayLoadsTheFirstLevel) {
    GameSession s;
    s.launch();
    s.frames(2);
    s.tapControl("Title Canvas/Play");
    ASSERT_TRUE(s.runUntil([&] { return s.active() == 1; }, 10));
    s.frames(2);
    EXPECT_NE(levelManager::instance.get(), nullptr);
}

TEST(GameBuildStage, SixBlocksSteeredIntoLanesOneTurnedAllLanded) {
    GameSession s;
    ASSERT_TRUE(s.loadNow(2)); // the first level after the tutorial
    ASSERT_TRUE(s.runUntil([&] { return static_cast<bool>(BuildManager::instance); }, 10));
    s.frames(5);
    BuildManager& build = *BuildManager::instance;
    // The manager steps an anchor that the live build camera trails.
    platform::VirtualCamera& camera = *CameraManager::instance->buildingCamera;
    platform::VirtualCamera& live = *CameraManager::instance->currentCamera;
    const float cameraStartY = camera.transform().position().y;
    const float spawnStartY = build.spawnTransform->transform().position().y;

    // Finger drags across the middle of the screen, away from every control. Like a player
    // watching the block, the finger nudges it until it hangs over the lane it should land in: the
    // blocks go up in two columns side by side, the last two across them.
    const Vec2 middle{270, 560};
    const float targetLane[] = {1, -1, 1, -1, 0, 0};
    std::set<int> lanes;
    platform::GameObject* turned = nullptr;
    for (int i = 0; i < 6; ++i) {
        s.finishGestures();
        s.tapControl("Build UI/New Block");
        ASSERT_TRUE(s.runUntil([&] { return static_cast<bool>(build.spawnedObject); }, 20)) << "block " << i;
        platform::GameObject* block = build.spawnedObject.get();
        for (int nudge = 0; nudge < 12 && build.spawnedObject; ++nudge) {
            const float lane = block->transform().position().z / kLane;
            if (std::fabs(lane - targetLane[i]) < 0.5f) break;
            // A drag to the left of the screen moves the block towards +z with this camera.
            s.drag(middle, {middle.x + (lane < targetLane[i] ? -kNudgePixels : kNudgePixels), middle.y}, 6);
            s.finishGestures();
            s.frames(4);
        }
        if (i == 2 && build.spawnedObject) {
            s.tap(middle);
            s.finishGestures();
            turned = block;
        }
        ASSERT_TRUE(s.runUntil([&] { return !build.spawnedObject; }, 900))
            << "block " << i << " never landed";
        // Landing is joining the tower and the stack.
        EXPECT_TRUE(BuildManager::contains(build.onSceneBlocks, block)) << "block " << i;
        EXPECT_TRUE(BuildManager::contains(build.holdingBlocks, block)) << "block " << i;
        s.frames(30); // the tower settles before the next block is asked for
        lanes.insert(static_cast<int>(std::lround(block->transform().position().z / kLane)));
    }
    s.frames(60);

    // A block knocked down to the floor by a later one leaves the tower; what stands is counted.
    const std::size_t standing = build.onSceneBlocks.size();
    EXPECT_GE(standing, 4u);
    EXPECT_EQ(build.holdingBlocks.size(), standing);
    EXPECT_GE(lanes.size(), 3u) << "the drags steered the blocks into different lanes";
    std::map<int, int> built;
    for (const auto& b : build.onSceneBlocks) {
        ASSERT_TRUE(b) << "a landed block was lost";
        ++built[static_cast<int>(b->getComponent<blockData>()->type)];
        EXPECT_GT(b->transform().position().y, 1.0f) << "every block rests on the tray or the tower";
    }
    for (const auto& [kind, count] : build.blockInSceneCounter)
        EXPECT_EQ(count, built[static_cast<int>(kind)]) << blockData::typeName(static_cast<int>(kind));
    int counted = 0;
    for (const auto& [kind, count] : build.blockInSceneCounter)
        counted += count;
    EXPECT_EQ(counted, static_cast<int>(standing));
    ASSERT_NE(turned, nullptr);
    const float turnedX = turned->getComponent<blockData>()->currentStableRotationX;
    EXPECT_NEAR(std::fabs(turnedX), 90.0f, 1.0f);

    // The camera climbed one step for every step of the spawn point, and the spawn point stays
    // ahead of the tower's top.
    const float rise = build.spawnTransform->transform().position().y - spawnStartY;
    EXPECT_GT(rise, 0.0f);
    EXPECT_NEAR(camera.transform().position().y - cameraStartY, rise, 1e-3f);
    EXPECT_NEAR(live.transform().position().y, camera.transform().position().y, 0.02f);
    EXPECT_GE(build.spawnTransform->transform().position().y - build.getTopOfTower(),
              build.cameraGoUpDistance);
    EXPECT_EQ(levelManager::instance->currentLevel, levelManager::LevelType::BUILDING);
}

} // namespace
