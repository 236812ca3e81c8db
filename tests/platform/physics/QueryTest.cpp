/*
 * Checks rays and sphere overlaps against scenes whose answers can be worked out by hand. The
 * colliders are placed so that a wrongly included or skipped one changes the name that comes back,
 * and the trigger and mover options are tried on the same layout to show what each one filters.
 */
#include "PhysicsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace steppe::test {
namespace {

using ::testing::ElementsAre;

TEST(Queries, RayFindsNearestColliderWithPointNormalAndDistance) {
    PhysicsScene scene;
    scene.box("Near", {0, 0, 5}, {2, 2, 2});
    scene.box("Far", {0, 0, 10}, {2, 2, 2});
    scene.sphere("Sensor", {0, 0, 2}, 0.5f, true);
    auto& off = scene.box("Off", {0, 0, 3}, {2, 2, 2});
    scene.start();
    // Switched off only after the start. The box spans z 2 to 4, so if it still counted it would
    // be met before Near, whose face is at z 4.
    off.getComponent<BoxCollider>()->setEnabled(false);

    // The sensor's surface at z 1.5 is the nearest, and triggers count unless told otherwise.
    auto hit = scene.physics().raycast({0, 0, 0}, {0, 0, 2});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name(), "Sensor");
    hit = scene.physics().raycast({0, 0, 0}, {0, 0, 1}, PhysicsWorld::kUnlimited, QueryTriggers::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name(), "Near");
    EXPECT_NEAR(hit->distance, 4, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1, 1e-3f);

    // A reach of 3.9 ends just short of the face at 4. Further down, a direction of zero length
    // finds nothing.
    EXPECT_FALSE(scene.physics().raycast({0, 0, 0}, {0, 0, 1}, 3.9f, QueryTriggers::Ignore));
    EXPECT_FALSE(scene.physics().raycast({0, 0, 0}, {0, 1, 0}));
    EXPECT_FALSE(scene.physics().raycast({0, 0, 0}, {0, 0, 0}));
}

TEST(Queries, RaySeesObjectsMovedThisFrameAndOverlapSphereTheRealShapes) {
    PhysicsScene scene;
    auto& mover = scene.box("Mover", {0, 0, 0}, {1, 1, 1});
    scene.sphere("Ball", {3, 0, 0}, 0.5f);
    // A rotated box whose bounds reach the probe but whose shape does not.
    auto& diamond = scene.box("Diamond", {0, 0, 3}, {1, 1, 1});
    diamond.transform().setRotation(Quat::angleAxis(45, Vec3::up()));
    scene.sphere("Zone", {-3, 0, 0}, 1.0f, true);
    scene.start();
    scene.frames(1);
    // No frame runs between this move and the ray. With the old position the ray would meet
    // Diamond first, not Mover.
    mover.transform().setPosition({0, 0, 8});
    auto hit = scene.physics().raycast({0, 0, 10}, {0, 0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject()->name(), "Mover");

    auto names = [&](Vec3 center, float radius, QueryTriggers triggers) {
        std::vector<std::string> found;
        for (Collider* c : scene.physics().overlapSphere(center, radius, triggers))
            found.push_back(c->gameObject().name());
        return found;
    };
    // This probe reaches into the diamond's bounds (corner 0.85 away) but not its edge (1.34 away).
    EXPECT_THAT(names({1.2f, 0, 1.6f}, 1.0f, QueryTriggers::Collide), ElementsAre());
    // A radius of 1.45 passes the 1.34 to the diamond's edge, so the same centre now finds it.
    EXPECT_THAT(names({1.2f, 0, 1.6f}, 1.45f, QueryTriggers::Collide), ElementsAre("Diamond"));
    EXPECT_THAT(names({-1.5f, 0, 0}, 1.0f, QueryTriggers::Collide), ElementsAre("Zone"));
    EXPECT_THAT(names({-1.5f, 0, 0}, 1.0f, QueryTriggers::Ignore), ElementsAre());
    // The centres are 1.5 apart and the radii add up to 1.7, so the ball is reached.
    EXPECT_THAT(names({1.5f, 0, 0}, 1.2f, QueryTriggers::Collide), ElementsAre("Ball"));
}

TEST(Queries, RayThatIgnoresMoversPassesTheHerosCapsuleAndEveryMovingBodyToTheWall) {
    // A camera behind the hero looks back along -z at it: the hero, its sword, a crate, a cart and a wall.
    PhysicsScene scene;
    // Along the ray stand the hero at z 2, the sword at 3, the crate at 4, the cart at 6 and the
    // wall at 8, so the wall comes first only when all four before it are skipped.
    auto& hero = scene.object("Hero", {0, 0, 2});
    hero.addComponent<CharacterController>().center = {0, 1, 0};
    auto& sword = scene.box("Sword", {0, 1, 3}, {0.2f, 0.2f, 1}, true);
    sword.transform().setParent(&hero);
    auto& crate = scene.box("Crate", {0, 1, 4}, {1, 1, 1});
    crate.addComponent<Rigidbody>().useGravity = false;
    auto& cart = scene.box("Cart", {0, 1, 6}, {1, 1, 1});
    cart.addComponent<Rigidbody>().isKinematic = true;
    scene.box("Wall", {0, 1, 8}, {4, 4, 1});
    scene.start();
    scene.frames(1);

    // A miss becomes the name "nothing", so a failed check shows it without reading an empty
    // result.
    auto first = [&](QueryTriggers triggers, QueryMovers movers) {
        auto hit = scene.physics().raycast({0, 1, 0}, {0, 0, 1}, PhysicsWorld::kUnlimited, triggers, movers);
        return hit ? hit->gameObject()->name() : std::string("nothing");
    };
    EXPECT_EQ(first(QueryTriggers::Collide, QueryMovers::Collide), "Hero");
    // The sword has no body of its own and triggers are included here, yet it is skipped too,
    // because it belongs to the hero that carries it.
    EXPECT_EQ(first(QueryTriggers::Collide, QueryMovers::Ignore), "Wall");
    EXPECT_EQ(first(QueryTriggers::Ignore, QueryMovers::Ignore), "Wall");

    // Without its movers the crate is a static box again, and the ray stops there.
    scene.world.destroy(*crate.getComponent<Rigidbody>());
    scene.frames(1);
    EXPECT_EQ(first(QueryTriggers::Collide, QueryMovers::Ignore), "Crate");
}

} // namespace
} // namespace steppe::test
