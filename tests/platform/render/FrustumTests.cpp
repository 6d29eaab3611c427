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
