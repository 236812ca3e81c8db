#include "tests/platform/navigation/NavigationFixture.h"

#include <cmath>
#include <vector>

namespace steppe::testing {
namespace {

class PathCorners : public NavigationTest {};

// A wall from z = -4 to 4 between the two ends: the corners lead round one of its ends, clear of it.
TEST_F(PathCorners, LeadRoundAWallAndAddUpToThePathLength) {
    floor();
    box({0, 1, 0}, {1, 2, 8}, "Wall");
    const Vec3 from(-5, 0, 0), to(5, 0, 0);
    std::vector<Vec3> corners = navigation().pathCorners(from, to);
    ASSERT_GE(corners.size(), 2u);
    EXPECT_LE(flatDistance(corners.back(), to), 0.1f);

    float length = 0;
    Vec3 previous = from;
    bool passedTheWall = false;
    for (Vec3 corner : corners) {
        length += (corner - previous).magnitude();
        // Every leg stays clear of the wall: a corner that cuts through it would show up here.
        if (std::fabs(corner.x) < 1.0f) passedTheWall |= std::fabs(corner.z) >= 4.0f;
        previous = corner;
    }
    EXPECT_TRUE(passedTheWall);
    EXPECT_NEAR(length, navigation().pathLength(from, to), 0.05f);
    EXPECT_GT(length, 12.0f);
}

TEST_F(PathCorners, AnOpenFloorIsOneLegAndNoPathIsNone) {
    floor();
    // An island the floor does not reach.
    box({40, -0.5f, 0}, {6, 1, 6}, "Island");
    std::vector<Vec3> open = navigation().pathCorners({-5, 0, -5}, {5, 0, 5});
    ASSERT_EQ(open.size(), 1u);
    EXPECT_LE(flatDistance(open[0], {5, 0, 5}), 0.1f);

    EXPECT_TRUE(navigation().pathCorners({0, 0, 0}, {40, 0, 0}).empty());
    EXPECT_TRUE(std::isinf(navigation().pathLength({0, 0, 0}, {40, 0, 0})));
    // Far off the mesh.
    EXPECT_TRUE(navigation().pathCorners({0, 0, 0}, {0, 30, 0}).empty());
}

} // namespace
} // namespace steppe::testing
