#include "tests/platform/navigation/NavigationFixture.h"

#include <vector>

namespace steppe::testing {
namespace {

// More agents than the crowd first makes room for, standing 2 m apart on a wide floor.
class CrowdRoom : public NavigationTest {
protected:
    void SetUp() override { box({0, -0.5f, 0}, {100, 1, 100}, "Floor"); }
    std::vector<NavMeshAgent*> crowd(int count) {
        std::vector<NavMeshAgent*> agents;
        for (int i = 0; i < count; ++i)
            agents.push_back(&agent({-45.0f + 2.0f * float(i % 45), 0, -45.0f + 2.0f * float(i / 45)}));
        return agents;
    }
    // Sends the agent to the middle of its square of neighbours and plays until it is there.
    void walksThere(NavMeshAgent& a) {
        Vec3 goal = a.transform().position() + Vec3(1, 0, 1);
        ASSERT_TRUE(a.setDestination(goal));
        steps(90);
        EXPECT_LT(flatDistance(a.transform().position(), goal), 0.2f);
    }
};

TEST_F(CrowdRoom, EveryAgentOfALargeSceneWalks) {
    std::vector<NavMeshAgent*> agents = crowd(1300);
    steps(1);
    for (NavMeshAgent* a : agents)
        ASSERT_TRUE(a->isOnNavMesh());
    walksThere(*agents.front());
    walksThere(*agents.back());
    EXPECT_EQ(world.log().errorCount(), 0u);
}

// The crowd fills at play; the one that comes then walks, and one already walking keeps going.
TEST_F(CrowdRoom, AnAgentComingToAFullCrowdWalksAndTheOthersKeepTheirWay) {
    std::vector<NavMeshAgent*> agents = crowd(1024);
    steps(1);
    NavMeshAgent& walking = *agents[500];
    Vec3 goal = walking.transform().position() + Vec3(1, 0, 1);
    ASSERT_TRUE(walking.setDestination(goal));
    steps(10);
    NavMeshAgent& late = agent({0, 0, 48}, "Late");
    steps(1);
    EXPECT_TRUE(late.isOnNavMesh());
    EXPECT_TRUE(agents.back()->isOnNavMesh());
    walksThere(late);
    EXPECT_LT(flatDistance(walking.transform().position(), goal), 0.2f);
    EXPECT_EQ(world.log().errorCount(), 0u);
}

} // namespace
} // namespace steppe::testing
