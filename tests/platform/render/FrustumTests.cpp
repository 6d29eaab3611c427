#include "platform/render/Frustum.hpp"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// With the identity as the clip matrix the volume is the cube from -1 to 1 on every axis, so each
// case can be checked by hand against each of the six faces.
const Frustum kCube = Frustum::fromMatrix(Mat4(1));

TEST(Frustum, BoxesAreCulledOnlyWhenWhollyOutsideOneFace) {
    struct Case {
        Vec3 center, extents;
        bool passes;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, true},    // inside
        {{0, 0, 0}, {5, 5, 5}, true},             // holds the whole volume
        {{1.5f, 0, 0}, {0.6f, 0.1f, 0.1f}, true}, // straddles +x
        {{1.5f, 0, 0}, {0.5f, 0.1f, 0.1f}, true}, // touches +x exactly
        {{1.5f, 0, 0}, {0.4f, 0.1f, 0.1f}, false},
        {{-1.5f, 0, 0}, {0.4f, 0.1f, 0.1f}, false},
        {{0, 1.5f, 0}, {0.1f, 0.4f, 0.1f}, false},
        {{0, -1.5f, 0}, {0.1f, 0.4f, 0.1f}, false},
        {{0, 0, 1.5f}, {0.1f, 0.1f, 0.4f}, false},
        {{0, 0, -1.5f}, {0.1f, 0.1f, 0.4f}, false},
        {{3, 3, 0}, {0.1f, 0.1f, 0.1f}, false}, // outside two faces at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre " << c.center.x << "," << c.center.y << "," << c.center.z);
        EXPECT_EQ(kCube.intersects({c.center, c.extents}), c.passes);
    }
}

TEST(Frustum, PointsAreInsideByTheirRadiusAndANegativeRadiusShrinksTheVolume) {
    EXPECT_TRUE(kCube.contains({0, 0, 0}));
    EXPECT_TRUE(kCube.contains({1, 0, 0}));
    EXPECT_FALSE(kCube.contains({1.2f, 0, 0}));
    EXPECT_TRUE(kCube.contains({1.2f, 0, 0}, 0.3f));
    EXPECT_FALSE(kCube.contains({0, 0, -1.5f}, 0.3f));
    EXPECT_TRUE(kCube.contains({0, 0, 0}, -0.5f));
    EXPECT_FALSE(kCube.contains({0, 0.9f, 0}, -0.2f));
    EXPECT_FALSE(kCube.contains({0, 0, 0}, -1.5f));
}

} // namespace

// The pair packs twelve planes into lanes of its own: a plane put in the wrong lane, or a lane
// read for the wrong volume, shows as a box judged otherwise than each volume judges it alone (or
// than the sign of the nearest plane's sum says).
TEST(FrustumPair, JudgesEveryBoxAsEachVolumeDoesAlone) {
    const Frustum view = Frustum::fromMatrix(glm::perspective(1.0f, 0.6f, 0.3f, 50.0f) *
                                             glm::lookAt(Vec3(0, 3, -8), Vec3(0, 0, 4), Vec3(0, 1, 0)));
    const Frustum shadow = Frustum::fromMatrix(glm::ortho(-6.0f, 6.0f, -4.0f, 4.0f, 0.0f, 30.0f) *
                                               glm::lookAt(Vec3(5, 12, 0), Vec3(0, 0, 3), Vec3(0, 0, 1)));
    const FrustumPair pair(view, shadow);
    const FrustumPair swapped(shadow, view);
    int seen[2][2] = {};
    for (float x = -12; x <= 12; x += 1.5f)
        for (float y = -6; y <= 14; y += 2.5f)
            for (float z = -10; z <= 50; z += 3.5f)
                for (const Vec3 extents : {Vec3(0), Vec3(0.5f, 2, 0.25f), Vec3(3, 0.5f, 1)}) {
                    const Bounds box{{x, y, z}, extents};
                    const bool inView = view.intersects(box), inShadow = shadow.intersects(box);
                    const FrustumPair::Inside got = pair.intersects(box);
                    const FrustumPair::Inside back = swapped.intersects(box);
                    ASSERT_EQ(got.a, inView) << x << "," << y << "," << z;
                    ASSERT_EQ(got.b, inShadow) << x << "," << y << "," << z;
                    ASSERT_EQ(back.a, inShadow) << x << "," << y << "," << z;
                    ASSERT_EQ(back.b, inView) << x << "," << y << "," << z;
                    // The nearest plane's sum tells the same answer by its sign.
                    const FrustumPair::Margins m = pair.margins(box);
                    ASSERT_EQ(m.inside.a, got.a) << x << "," << y << "," << z;
                    ASSERT_EQ(m.inside.b, got.b) << x << "," << y << "," << z;
                    ASSERT_EQ(m.nearestA >= 0, got.a) << x << "," << y << "," << z;
                    ASSERT_EQ(m.nearestB >= 0, got.b) << x << "," << y << "," << z;
                    ++seen[inView][inShadow];
                }
    // The grid must reach every combination, or some lanes were never put to the test.
    for (const auto& row : seen)
        for (int n : row)
            EXPECT_GT(n, 0);
}
