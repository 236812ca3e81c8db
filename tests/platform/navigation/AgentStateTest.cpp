/*
 * Checks what an agent reports and does when it is sent, refused, warped, moved by code, stopped,
 * reset or switched off. The tests lay the floor, place one agent, make the call and compare its
 * state before and after some steps, since a new path is only found in a step. Between them they
 * fix the difference between stopping, which keeps the path, and resetting or warping, which drops
 * it.
 */
#include "tests/platform/navigation/NavigationFixture.h"

#include <cmath>

namespace steppe::testing {
namespace {

TEST_F(NavigationTest, DestinationReadsAsGivenAndRefusedPointsChangeNothing) {
    floor();
    NavMeshAgent& a = agent({0, 0, 0});
    const Vec3 above(3, 0.7f, -2.3f); // over the floor, not on the mesh surface
    ASSERT_TRUE(a.setDestination(above));
    EXPECT_EQ(a.destination(), above);
    steps(1);
    EXPECT_EQ(a.destination(), above);

    // Far off the 20 by 20 floor: the call returns false and leaves both the destination and the
    // path as they were.
    EXPECT_FALSE(a.setDestination({300, 0, 300}));
    EXPECT_EQ(a.destination(), above);
    EXPECT_TRUE(a.hasPath());

    // Sent on again, as a chasing enemy is every frame: the old path stands until the new one is found.
    const float before = a.remainingDistance();
    ASSERT_TRUE(a.setDestination({-5, 0, 5}));
    EXPECT_TRUE(a.pathPending());
    EXPECT_TRUE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), before);
    steps(1);
    EXPECT_FALSE(a.pathPending());
    // The floor is open, so the new path is the straight line to the goal.
    EXPECT_NEAR(a.remainingDistance(), flatDistance(a.transform().position(), {-5, 0, 5}), 0.1f);
}

TEST_F(NavigationTest, WarpMovesToTheMeshAndDropsThePath) {
    floor();
    NavMeshAgent& a = agent({0, 0, 0});
    ASSERT_TRUE(a.setDestination({6, 0, 6}));
    steps(10);
    // Given 0.3 above the floor, the agent is set down on the mesh, whose height is only expected
    // to match the floor within 0.15.
    ASSERT_TRUE(a.warp({-4, 0.3f, 5}));
    EXPECT_LT(flatDistance(a.transform().position(), {-4, 0, 5}), 1e-3f);
    EXPECT_NEAR(a.transform().position().y, 0, 0.15f);
    EXPECT_FALSE(a.hasPath());
    steps(10);
    EXPECT_LT(flatDistance(a.transform().position(), {-4, 0, 5}), 0.05f) << "kept walking after the warp";

    const Vec3 before = a.transform().position();
    EXPECT_FALSE(a.warp({200, 0, 200}));
    EXPECT_EQ(a.transform().position(), before);
}

TEST_F(NavigationTest, AgentFollowsATransformMovedByCodeAndWalksOnFromThere) {
    floor();
    NavMeshAgent& a = agent({-6, 0, 0});
    const Vec3 goal(6, 0, 0);
    ASSERT_TRUE(a.setDestination(goal));
    steps(30);
    a.transform().setPosition({2, 0, 5});
    steps(1);
    // Moved on from where code put it, not from where it was walking.
    EXPECT_LT(flatDistance(a.transform().position(), {2, 0, 5}), a.speed * kFrame + 0.01f);
    EXPECT_TRUE(a.hasPath());
    EXPECT_NEAR(a.remainingDistance(), flatDistance(a.transform().position(), goal), 0.1f);
    steps(60 * 5);
    EXPECT_LT(flatDistance(a.transform().position(), goal), 0.2f);
}

TEST_F(NavigationTest, StoppedAgentHoldsItsPathAndResetPathEndsIt) {
    floor();
    NavMeshAgent& a = agent({-6, 0, 0});
    ASSERT_TRUE(a.setDestination({6, 0, 0}));
    steps(30);
    a.setStopped(true);
    // A second to brake and come to rest, so that the ten frames after it can be compared exactly.
    steps(60);
    const Vec3 held = a.transform().position();
    steps(10);
    EXPECT_EQ(a.transform().position(), held);
    EXPECT_TRUE(a.hasPath());
    EXPECT_GT(a.remainingDistance(), 1.0f);

    a.setStopped(false);
    // No new destination is given: the path kept through the stop is enough to walk on.
    steps(30);
    EXPECT_GT(a.transform().position().x, held.x + 0.5f);

    a.resetPath();
    EXPECT_FALSE(a.hasPath());
    // With no path and none pending the distance is 0, unlike the infinite reading while a first
    // path is pending.
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    steps(5);
    EXPECT_EQ(a.velocity(), Vec3::zero());
}

TEST_F(NavigationTest, AgentOnAnInactiveObjectDoesNothingUntilActivated) {
    floor();
    NavMeshAgent& a = agent({-3, 0, 0});
    a.gameObject().setActive(false);
    const Vec3 start = a.transform().position();

    // While the object is inactive the calls are refused or have no effect, and nothing is stored
    // for later: the destination stays zero and the stop request does not stick. That is why the
    // agent can walk as soon as it is active and sent again.
    EXPECT_FALSE(a.setDestination({3, 0, 0}));
    EXPECT_EQ(a.destination(), Vec3::zero());
    EXPECT_FALSE(a.warp({0, 0, 4}));
    a.setStopped(true);
    a.resetPath();
    steps(30);
    EXPECT_EQ(a.transform().position(), start);
    EXPECT_FALSE(a.pathPending());
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.isStopped());
    EXPECT_EQ(a.velocity(), Vec3::zero());

    a.gameObject().setActive(true);
    ASSERT_TRUE(a.setDestination({3, 0, 0}));
    steps(60 * 3);
    EXPECT_LT(flatDistance(a.transform().position(), {3, 0, 0}), 0.2f);
}

} // namespace
} // namespace steppe::testing
