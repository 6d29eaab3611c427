// The carried stack's sway: blocks shift sideways by the square of their height under the sway
// reference, lean by the shift, fall off past the threshold, and a reference that is not above
// the platform leaves the stack as it is.

#include "RunScene.hpp"

#include "game/build/BlocksRotationHandler.hpp"
#include "platform/physics/CharacterController.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace run_test;

namespace {

// The reference object carries the handler and is also its referencePoint.
struct Sway {
    BlocksRotationHandler* handler = nullptr;
    GameObject* reference = nullptr;
};

/// A sway reference `height` above the platform and `side` to its side.
Sway sway(RunScene& s, float height, float side) {
    Sway w;
    // Both offsets are measured from the platform's position at the time of the call; sideways is
    // the z axis.
    const Vec3 p = s.platform->transform().position();
    w.reference = &s.engine().createObject("Sway Reference");
    w.reference->transform().setPosition(p + Vec3(0, height, side));
    w.reference->setActive(false);
    w.handler = &w.reference->addComponent<BlocksRotationHandler>();
    w.handler->referencePoint = w.reference;
    // Degrees of lean per unit of shift: a shift of 0.5 leans a block by 10.
    w.handler->rotateFactor = 20;
    w.reference->setActive(true);
    return w;
}

// Turns an angle reported from 0 to 360 into a signed lean, so 350 reads as -10, while exactly 180
// stays 180.
float leanOf(GameObject* block) {
    float x = block->transform().eulerAngles().x;
    return x > 180 ? x - 360 : x;
}

} // namespace

TEST(Sway, BlocksShiftByTheSquareOfTheirHeightAndLeanByTheShift) {
    RunScene s;
    s.setStage(levelManager::LevelType::BUILDING); // no per-frame tween of the reference
    GameObject* low = s.block(blockData::OBLOCK);
    GameObject* high = s.block(blockData::OBLOCK, 0, 1);
    Sway w = sway(s, 4, 0.5f);
    s.frames(1);
    const float platformY = s.platform->transform().position().y;
    // The heights are set by hand after the frame, so that the expected shifts come out as round
    // numbers.
    low->transform().setPosition(Vec3(low->transform().position().x, platformY + 2, 0));
    high->transform().setPosition(Vec3(high->transform().position().x, platformY + 4, 0));
    for (GameObject* b : {low, high}) {
        b->transform().setEulerAngles(Vec3(0));
        // The pose comes first, so the data is initialized from the block's new place and not from
        // where it was stacked.
        b->getComponent<blockData>()->initializeBlockData();
    }
    w.handler->rotateBlocks();
    // The factor is side / height squared = 0.5 / 16 = 1/32. Two units up gives 4 / 32 = 0.125,
    // four units up gives 16 / 32 = 0.5.
    EXPECT_NEAR(low->transform().localPosition().z, 0.125f, 1e-4f);
    EXPECT_NEAR(high->transform().localPosition().z, 0.5f, 1e-4f)
        << "at the reference's height: its whole offset";
    EXPECT_NEAR(leanOf(low), 2.5f, 1e-3f);
    EXPECT_NEAR(leanOf(high), 10.0f, 1e-3f);
    EXPECT_EQ(s.build->holdingBlocks.size(), 2u);
}

TEST(Sway, ABlockLeaningExactlyTheThresholdStaysOneBeyondFallsAndLeavesEveryList) {
    RunScene s;
    s.setStage(levelManager::LevelType::BUILDING);
    GameObject* edge = s.block(blockData::OBLOCK);
    GameObject* beyond = s.block(blockData::LBLOCK, 0.6f, 1);
    // Reference 4 above and 1 to the side: k = 1/16; a block 4 up shifts 1 and leans 20.
    Sway w = sway(s, 4, 1.0f);
    s.frames(1);
    const float platformY = s.platform->transform().position().y;
    edge->transform().setPosition(Vec3(edge->transform().position().x, platformY + 4, 0));
    // 4.01 squared / 16 is about 1.005, which leans the block about 20.1 degrees, just over the
    // threshold of 20.
    beyond->transform().setPosition(Vec3(beyond->transform().position().x, platformY + 4.01f, 0));
    for (GameObject* b : {edge, beyond}) {
        b->transform().setEulerAngles(Vec3(0));
        b->getComponent<blockData>()->initializeBlockData();
    }
    w.handler->fallThresh = 20;
    w.handler->rotateBlocks();
    EXPECT_TRUE(BuildManager::contains(s.build->holdingBlocks, edge));
    EXPECT_FALSE(BuildManager::contains(s.build->holdingBlocks, beyond));
    // A fallen block has to leave all three lists, or later walks over them would still count it
    // as carried.
    EXPECT_FALSE(BuildManager::contains(s.build->onSceneBlocks, beyond));
    EXPECT_FALSE(BuildManager::contains(s.build->blocksOnPlatform, beyond));
    EXPECT_TRUE(w.handler->falledObject.empty()) << "emptied after each walk";
}

TEST(Sway, AReferenceNotAboveThePlatformLeavesTheStackUntouched) {
    // Height 0 would divide by zero in side / height squared. Height -1 squares to a plausible 1,
    // so the sign has to be tested before squaring.
    for (float height : {0.0f, -1.0f}) {
        SCOPED_TRACE(height);
        RunScene s;
        GameObject* b = s.block(blockData::TBLOCK);
        const Vec3 before = b->transform().localPosition();
        Sway w = sway(s, height, 0.5f);
        s.frames(5);
        w.handler->rotateBlocks();
        const Vec3 after = b->transform().localPosition();
        EXPECT_TRUE(std::isfinite(after.z));
        // Exact equality is intended: the blocks must not be written at all, not even with a tiny
        // shift.
        EXPECT_EQ(after, before);
        EXPECT_EQ(s.build->holdingBlocks.size(), 1u);
    }
}

TEST(Sway, DuringTheRunTheReferenceLagsOppositeToTheSteeringSpeedAndFollowsThePlatformSideways) {
    RunScene s;
    // With a side offset of 0 the reference starts straight above the platform.
    Sway w = sway(s, 4, 0);
    GameObject& steer = s.engine().createObject("Swerve Reference");
    auto& controller = steer.addComponent<platform::CharacterController>();
    w.handler->swerveReference = &controller;
    s.frames(2);
    // The platform moved 1 to the side and the steering target stands still.
    s.platform->transform().setPosition(s.platform->transform().position() + Vec3(0, 0, 1));
    // The reference eases towards its place, so it is given 30 frames to settle. A steering target
    // at rest adds no lag, which leaves the platform's new z as the place to end.
    s.frames(30);
    EXPECT_NEAR(w.reference->transform().position().z, s.platform->transform().position().z, 1e-3f)
        << "a courier steady off the centre line carries an upright stack";
}
