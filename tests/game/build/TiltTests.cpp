// The build controller's measurements of the carried tower: barycenter, slope and the two tilts.

#include "BuildScene.hpp"

#include "platform/core/Log.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace build_test;

namespace {

// Puts blocks at exact platform-local offsets and checks what BuildManager computes from them: the
// mean position, the slope derived from it, and the two ways of turning the platform. towerBlock
// registers through addObject alone, so the blocks belong to the tower but not to the stack. One
// tilt continues over several frames, the other is applied in a single call.
GameObject& towerBlock(BuildScene& s, Vec3 local) {
    GameObject& b =
        s.engine().instantiate(*s.templateAt(kBlockTemplates[2]), Vec3{0}, platform::math::identity());
    b.transform().setParent(&s.platform->transform(), false);
    b.transform().setLocalPosition(local);
    b.getComponent<BlockChecker>()->locked = true;
    s.build->addObject(&b);
    return b;
}

} // namespace

TEST(Barycenter, IsThePlatformForAnEmptyTowerAndTheMeanOfTheBlocksOtherwise) {
    BuildScene s;
    // Detached and moved to the origin, the platform's local offsets equal world positions, so the
    // expected means can be read off directly.
    s.platform->transform().setParent(nullptr, true);
    s.platform->transform().setPosition({0, 0, 0});
    EXPECT_EQ(s.build->calculateBarycenter(), (Vec3{0, 0, 0}));
    EXPECT_EQ(s.build->getSlope(), 0);

    towerBlock(s, {0, 1, 0.5f});
    towerBlock(s, {0, 3, -0.5f});
    EXPECT_LT(glm::distance(s.build->calculateBarycenter(), Vec3{0, 2, 0}), 1e-5f);
    EXPECT_NEAR(s.build->getSlope(), 0, 1e-6f);

    // The mean moves to z = (0.5 - 0.5 + 3) / 3 = 1.
    towerBlock(s, {0, 2, 3});
    EXPECT_GT(s.build->getSlope(), 0) << "a centre shifted to +z gives a positive slope";
    EXPECT_EQ(s.build->platfomSlope, s.build->getSlope());
}

TEST(Tilt, TheWeightTiltClosesHalfTheGapEachFrameAndStopsWithinATenth) {
    struct Case {
        float a;
        float b;
        float target;
    };
    // The second case tilts to negative angles, which read back as 0..360.
    for (const Case& c :
         {Case{0.2f, -0.1f, 0.1f * 57.29578f * 2}, Case{-0.2f, 0.1f, -0.1f * 57.29578f * 2}}) {
        // In the first case the z offsets sum to 0.1, which gives a target of about 11.46 degrees.
        // The angle goes 5.73, 8.59 and so on; after seven steps the gap is about 0.09, below a
        // tenth.
        BuildScene s;
        towerBlock(s, {0, 0.3f, c.a});
        towerBlock(s, {0, 0.6f, c.b});
        platform::LogCapture log;
        s.build->updatePlatformRotationPhysicBase();
        auto angleX = [&] {
            const float x = s.platform->transform().eulerAngles().x;
            return x > 180 ? x - 360 : x;
        };
        EXPECT_NEAR(angleX(), c.target / 2, 0.05f) << "the first half step is taken at once";
        s.frames(1);
        EXPECT_NEAR(angleX(), c.target * 0.75f, 0.05f);
        s.frames(12);
        EXPECT_NEAR(angleX(), c.target, 0.1f);
        // Counted after the tilt has settled: a further step would log another line.
        const int lines = log.count("current vector is");
        s.frames(5);
        EXPECT_EQ(log.count("current vector is"), lines) << "it has stopped";
        EXPECT_TRUE(log.contains("target vector is"));
    }
}

TEST(Tilt, TheOneShotTiltAddsTheGainedSlopeOfTheLastBlockToTheAngle) {
    BuildScene s;
    towerBlock(s, {0, 1, 1});
    s.build->updatePlatformRotation();
    float x = s.platform->transform().eulerAngles().x;
    // atan2(1, 1) is about 0.785, and doubled it gives the 1.571 read back.
    EXPECT_NEAR(x, 2 * std::atan2(1.0f, 1.0f), 1e-3f);
}
