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

    // Finger drags across the middle of the screen, away from every control.
    const Vec2 middle{270, 560};
    const float sweeps[] = {-160, 160, 40, -60, 60, 40};
    std::set<int> lanes;
    platform::GameObject* turned = nullptr;
    for (int i = 0; i < 6; ++i) {
        s.finishGestures();
        s.tapControl("Build UI/New Block");
        ASSERT_TRUE(s.runUntil([&] { return static_cast<bool>(build.spawnedObject); }, 20)) << "block " << i;
        platform::GameObject* block = build.spawnedObject.get();
        s.drag(middle, {middle.x + sweeps[i], middle.y}, 12);
        if (i == 2) {
            s.frames(16);
            s.tap(middle);
            turned = block;
        }
        ASSERT_TRUE(s.runUntil([&] { return !build.spawnedObject; }, 900))
            << "block " << i << " never landed";
        s.frames(30); // the tower settles before the next block is asked for
        lanes.insert(static_cast<int>(std::lround(block->transform().position().z / 0.3f)));
    }
    s.frames(60);

    ASSERT_EQ(build.onSceneBlocks.size(), 6u);
    EXPECT_EQ(build.holdingBlocks.size(), 6u);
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
    EXPECT_EQ(counted, 6);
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
