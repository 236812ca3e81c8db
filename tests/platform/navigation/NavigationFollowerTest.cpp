/*
 * Checks that a NavigationFollower keeps sending its agent after a target that moves, and lets it
 * stop once the target is destroyed. The fixture puts an agent on the floor and aims it at a
 * leader without an agent of its own, which the tests move by setting its transform between steps.
 */
#include "platform/navigation/NavigationFollower.h"
#include "tests/platform/navigation/NavigationFixture.h"

namespace steppe::testing {
namespace {

class Following : public NavigationTest {
protected:
    // The floor comes first because the mesh is baked when the first agent is made.
    Following() {
        floor();
        follower_ = &agent({-6, 0, -6}, "Follower");
        follower_->stoppingDistance = 1;
        leader = &world.createObject("Leader");
        leader->transform().setPosition({4, 0, 4});
        follower_->gameObject().addComponent<NavigationFollower>().target = ObjectRef(leader);
    }
    NavMeshAgent& follower() { return *follower_; }

    GameObject* leader = nullptr;

private:
    NavMeshAgent* follower_ = nullptr;
};

TEST_F(Following, EndsWithinItsStoppingDistanceOfATargetWalkingASquare) {
    const Vec3 corners[] = {{4, 0, 4}, {4, 0, -4}, {-4, 0, -4}, {-4, 0, 4}, {4, 0, 4}};
    // The leader walks 1.5 m a second round the square; the follower is faster and catches up.
    for (int side = 0; side + 1 < 5; ++side)
        for (int frame = 1; frame <= 320; ++frame) {
            // Each side is 8 long and takes 320 / 60 = 5.33 seconds, which gives the 1.5 a second.
            // At frame 320 the fraction is 1, so the leader lands on the corner and the next side
            // starts there.
            float along = static_cast<float>(frame) / 320.0f;
            leader->transform().setPosition(corners[side] + (corners[side + 1] - corners[side]) * along);
            steps(1);
        }
    steps(180);
    EXPECT_LE(flatDistance(follower().transform().position(), leader->transform().position()), 1.0f + 0.15f);
}

TEST_F(Following, KeepsItsDestinationForSmallMovesAndStopsWhenTheTargetIsGone) {
    steps(1);
    EXPECT_EQ(follower().destination(), Vec3(4, 0, 4));
    leader->transform().setPosition({4.3f, 0, 4});
    steps(30);
    EXPECT_EQ(follower().destination(), Vec3(4, 0, 4));
    // Only 0.3 from the leader's last place but 0.6 from the destination still held, so small
    // moves add up until the follower is sent on.
    leader->transform().setPosition({4.6f, 0, 4});
    steps(30);
    EXPECT_EQ(follower().destination(), Vec3(4.6f, 0, 4));

    world.destroy(*leader);
    steps(30);
    EXPECT_FALSE(follower().hasPath());
    Vec3 stopped = follower().transform().position();
    steps(60);
    EXPECT_LE(distance(follower().transform().position(), stopped), 0.3f); // braking at most
}

} // namespace
} // namespace steppe::testing
