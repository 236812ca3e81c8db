/*
 * Walks agents over meshes baked from boxes and checks their distances, spacing and stopping
 * places as frames pass. Ground and walls are placed before the first agent, because the mesh is
 * baked when it comes. After that setDestination only files a request, and the next step answers
 * it, which is why the single-agent tests step once before they read a path or its length. The
 * determinism test builds worlds of its own instead of using the fixture.
 */
#include "tests/platform/navigation/NavigationFixture.h"

#include <cmath>
#include <vector>

namespace steppe::testing {
namespace {

// The parameter is the agent's stopping distance, so the same walk is checked at 0, 0.5 and 2.
class AgentMovement : public NavigationTest, public ::testing::WithParamInterface<float> {};

// A wall from z = -4 to 4 stands between the agent and its destination.
TEST_P(AgentMovement, GoesRoundTheWallAndStopsAtItsStoppingDistance) {
    floor();
    box({0, 1, 0}, {1, 2, 8}, "Wall");
    NavMeshAgent& a = agent({-5, 0, 0});
    a.stoppingDistance = GetParam();
    const Vec3 goal(5, 0, 0);
    // Two frames of travel at full speed, since 1/30 s is two steps of 1/60. With a stopping
    // distance of 0 the agent can't be expected to halt exactly on the goal.
    const float tolerance = a.speed / 30.0f;

    ASSERT_TRUE(a.setDestination(goal));
    EXPECT_TRUE(a.pathPending());
    EXPECT_FALSE(a.hasPath());
    // Infinite while the path is pending, because a 0 here would read as having arrived.
    EXPECT_TRUE(std::isinf(a.remainingDistance()));

    steps(1);
    EXPECT_FALSE(a.pathPending());
    ASSERT_TRUE(a.hasPath());
    const float around = navigation().pathLength({-5, 0, 0}, goal);
    EXPECT_GT(around, 12.0f); // straight through the wall would be 10
    EXPECT_NEAR(a.remainingDistance(), around, 0.3f);

    float previous = a.remainingDistance();
    Quat heading = a.transform().rotation();
    // Both halves are needed: an agent stuck far away also has no velocity, and one close enough
    // may still be braking.
    auto arrived = [&] {
        return a.velocity() == Vec3::zero() &&
               a.remainingDistance() <= std::max(a.stoppingDistance, tolerance);
    };
    int frames = 1;
    for (; frames < 60 * 15 && !arrived(); ++frames) {
        steps(1);
        Vec3 p = a.transform().position();
        // The wall reaches 0.5 either side of x = 0, widened here by the agent's radius. The z
        // limit stays at the bare 4, so passing close round the wall's end doesn't count as a hit.
        EXPECT_FALSE(std::fabs(p.x) < 0.5f + a.radius && std::fabs(p.z) < 4.0f)
            << "walked into the wall at frame " << frames;
        float remaining = a.remainingDistance();
        EXPECT_LE(remaining, previous + 0.05f) << "frame " << frames;
        // Once arrived it reads as at most its stopping distance, though it stopped a hair short.
        if (!arrived()) {
            EXPECT_GE(remaining, flatDistance(p, goal) - 0.05f) << "frame " << frames;
        }
        EXPECT_LE(angleBetween(heading, a.transform().rotation()), a.angularSpeed * kFrame + 0.01f);
        heading = a.transform().rotation();
        previous = remaining;
    }
    ASSERT_LT(frames, 60 * 15) << "never arrived";
    const Vec3 stop = a.transform().position();
    EXPECT_LE(flatDistance(stop, goal), std::max(a.stoppingDistance, tolerance) + 0.01f);
    // With a stopping distance of 2 the agent must halt at least 1.75 from the goal; with 0 the
    // bound is negative and cannot fail.
    EXPECT_GE(flatDistance(stop, goal), a.stoppingDistance - 0.25f) << "stopped well short";
    EXPECT_FALSE(a.pathPending());
    // No tolerance here: with a stopping distance of 0 the reading must come down to 0 even if the
    // agent stands slightly short, so callers can compare the two values to detect arrival.
    EXPECT_LE(a.remainingDistance(), a.stoppingDistance);

    steps(30);
    EXPECT_EQ(a.velocity(), Vec3::zero());
    EXPECT_LT(flatDistance(a.transform().position(), stop), 1e-4f);
    // Facing the way it walked in: from the wall's end towards the goal, so along +x.
    EXPECT_GT(a.transform().forward().x, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(StoppingDistances, AgentMovement, ::testing::Values(0.0f, 0.5f, 2.0f));

TEST_F(NavigationTest, TwoAgentsSentToOnePointKeepApart) {
    floor();
    NavMeshAgent& a = agent({-6, 0, -1}, "A");
    NavMeshAgent& b = agent({-6, 0, 1}, "B");
    ASSERT_TRUE(a.setDestination({4, 0, 0}));
    ASSERT_TRUE(b.setDestination({4, 0, 0}));
    // Starts above the floor's diagonal of about 28, so the first frame always replaces it.
    float closest = 100;
    for (int i = 0; i < 60 * 8; ++i) {
        steps(1);
        closest = std::min(closest, flatDistance(a.transform().position(), b.transform().position()));
    }
    EXPECT_GE(closest, (a.radius + b.radius) * 0.9f);
    // The two can't both stand on the point, so each need only come within 2 of it.
    EXPECT_LT(flatDistance(a.transform().position(), {4, 0, 0}), 2.0f);
    EXPECT_LT(flatDistance(b.transform().position(), {4, 0, 0}), 2.0f);
}

// A long hall with walls from alternate sides: a path of far more polygons than the crowd follows at once.
TEST_F(NavigationTest, ReachesAFarGoalThroughAWindingHall) {
    box({0, -0.5f, 0}, {200, 1, 12}, "Hall");
    // Even walls cover z from -6 to 3 and odd ones from -3 to 6, so the 3 wide gap changes sides
    // at each wall. They stand every 3 units from x = -94.5 to 94.5.
    for (int i = 0; i < 64; ++i)
        box({-94.5f + 3 * i, 1, i % 2 ? 1.5f : -1.5f}, {0.5f, 2, 9}, "Wall");
    NavMeshAgent& a = agent({-98, 0, 0});
    a.speed = 12;
    a.acceleration = 30;
    a.stoppingDistance = 0.5f;
    const Vec3 goal(98, 0, 0);
    ASSERT_TRUE(a.setDestination(goal));
    steps(1);
    const float planned = navigation().pathLength({-98, 0, 0}, goal);
    EXPECT_GT(planned, 280.0f); // 196 straight along the hall
    EXPECT_NEAR(a.remainingDistance(), planned, 1.0f);
    float previous = a.remainingDistance();
    int frames = 0;
    // Ends when the agent halts, or after 150 seconds. The step above must already have set it
    // moving, or the loop would not run at all; the distance checks afterwards tell an arrival
    // from a stall.
    for (; frames < 60 * 150 && a.velocity() != Vec3::zero(); ++frames) {
        steps(1);
        const float remaining = a.remainingDistance();
        // The crowd may take a slightly longer way round a corner, never a long one.
        EXPECT_LE(remaining, previous + 0.6f) << "frame " << frames;
        EXPECT_GE(remaining, flatDistance(a.transform().position(), goal) - 0.05f) << "frame " << frames;
        previous = remaining;
    }
    EXPECT_LE(flatDistance(a.transform().position(), goal), 0.5f);
    EXPECT_LE(a.remainingDistance(), 0.5f);
}

// Returns four positions for each of 240 frames, 960 in all: sample i belongs to agent i % 4 in
// frame i / 4. The world is local, so nothing in it carries over from one run to the next.
std::vector<Vec3> crossingRun() {
    World world;
    GameObject& ground = world.createObject("Floor");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {20, 1, 20};
    GameObject& pillar = world.createObject("Pillar");
    pillar.transform().setPosition({0, 1, 0});
    pillar.addComponent<BoxCollider>().size = {2, 2, 2};
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 4; ++i) {
        GameObject& o = world.createObject("Agent");
        float side = i % 2 ? 1.0f : -1.0f;
        o.transform().setPosition({-6 * side, 0, -3.0f + 2 * i});
        agents.push_back(&o.addComponent<NavMeshAgent>());
    }
    for (int i = 0; i < 4; ++i)
        agents[i]->setDestination({6.0f * (i % 2 ? -1 : 1), 0, 3.0f - 2 * i});
    std::vector<Vec3> trail;
    for (int f = 0; f < 240; ++f) {
        world.step(kFrame);
        for (NavMeshAgent* a : agents)
            trail.push_back(a->transform().position());
    }
    return trail;
}

TEST(NavigationDeterminism, TwoRunsGiveTheSamePositions) {
    std::vector<Vec3> first = crossingRun();
    std::vector<Vec3> second = crossingRun();
    // Must hold before the loop, which indexes both runs by the size of the first.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i], second[i]) << "sample " << i;
    EXPECT_NE(first.front(), first.back());
}

} // namespace
} // namespace steppe::testing
