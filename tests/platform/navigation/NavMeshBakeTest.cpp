#include "tests/platform/navigation/NavigationFixture.h"

#include "platform/engine/SceneManager.h"

#include <cmath>
#include <functional>

namespace steppe::testing {
namespace {

TEST(NavMeshBake, SceneFileSettingsShapeTheMesh) {
    World world;
    world.scenes().loadNow(STEPPE_SOURCE_DIR "/tests/fixtures/navigation/Courtyard.json");
    NavigationWorld& nav = world.service<NavigationWorld>();
    EXPECT_FLOAT_EQ(nav.settings().cellSize, 0.25f);
    EXPECT_FLOAT_EQ(nav.settings().agentRadius, 1.0f);
    EXPECT_FLOAT_EQ(nav.settings().agentHeight, 1.8f); // not in the file: the default
    ASSERT_TRUE(nav.hasMesh());

    // The 1.5 wide gap in the wall lets a 0.4 radius through but not a 1.0 one: the walk goes round.
    const float direct = 8.0f;
    EXPECT_GT(nav.pathLength({-4, 0, 0}, {4, 0, 0}), direct + 4);
    // The crate on the floor is too high to climb onto but the low step is not.
    Vec3 hit;
    EXPECT_FALSE(nav.samplePosition({6, 1.2f, 6}, 0.3f, hit));
    EXPECT_TRUE(nav.samplePosition({-6, 0.3f, 6}, 0.3f, hit));
    EXPECT_NEAR(hit.y, 0.3f, 0.15f);
}

struct NoMeshCase {
    const char* name;
    std::function<void(World&, GameObject& floor)> spoil;
};

class NoMesh : public NavigationTest, public ::testing::WithParamInterface<NoMeshCase> {};

// Only static, solid colliders active in the scene make ground.
TEST_P(NoMesh, AgentsReportNoPathAndDoNotMove) {
    GameObject& ground = box({0, -0.5f, 0}, {20, 1, 20}, "Floor");
    GetParam().spoil(world, ground);
    NavMeshAgent& a = agent({0, 0, 0});
    EXPECT_FALSE(navigation().hasMesh());
    EXPECT_FALSE(a.isOnNavMesh());
    EXPECT_FALSE(a.setDestination({5, 0, 0}));
    steps(10);
    EXPECT_FALSE(a.pathPending());
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), 0.0f);
    EXPECT_EQ(a.velocity(), Vec3::zero());
    EXPECT_EQ(a.transform().position(), Vec3::zero());
    EXPECT_FALSE(a.warp({1, 0, 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Floors, NoMesh,
    ::testing::Values(
        NoMeshCase{"Trigger",
                   [](World&, GameObject& floor) { floor.getComponent<BoxCollider>()->isTrigger = true; }},
        NoMeshCase{"Inactive", [](World&, GameObject& floor) { floor.setActive(false); }},
        NoMeshCase{"Disabled",
                   [](World&, GameObject& floor) { floor.getComponent<BoxCollider>()->setEnabled(false); }},
        NoMeshCase{"CarriedByAnAgent",
                   [](World&, GameObject& floor) { floor.addComponent<NavMeshAgent>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationTest, RebuildTakesInGroundMadeAfterTheFirstBake) {
    NavMeshAgent& a = agent({0, 0, 0});
    EXPECT_FALSE(navigation().hasMesh());
    floor();
    navigation().rebuild();
    EXPECT_TRUE(a.isOnNavMesh());
    EXPECT_TRUE(a.setDestination({5, 0, 0}));
}

} // namespace
} // namespace steppe::testing
