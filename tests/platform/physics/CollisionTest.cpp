#include "PhysicsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace steppe::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A crate dropped onto the ground from 1 unit up, under the scene's own gravity.
const Json kDropScene = Json::parse(R"({
  "settings": {"gravity": [0, -20, 0]},
  "objects": [
    {"name": "Ground", "transform": {"position": [0, -0.5, 0]},
     "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "ContactLog"}]},
    {"name": "Crate", "transform": {"position": [0, 1.5, 0]},
     "components": [{"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Rigidbody"}, {"type": "ContactLog"}]}
  ]
})");

TEST(Collisions, FallingBodyLandsOnceOnBothAndComesToRest) {
    World world;
    world.scenes().loadDocument(kDropScene, "drop.json");
    world.step(1.0 / 60);
    auto* crate = world.find("Crate");
    EXPECT_FLOAT_EQ(crate->getComponent<Rigidbody>()->velocity.y, -20.0f / 60);
    for (int i = 0; i < 119; ++i)
        world.step(1.0 / 60);

    // Falling 1 unit at 20 units/s² takes 0.32 s: the landing is in frame 19 or 20.
    auto& onCrate = *crate->getComponent<ContactLog>();
    auto& onGround = *world.find("Ground")->getComponent<ContactLog>();
    ASSERT_EQ(onCrate.lines.size(), 1u);
    EXPECT_THAT(onCrate.lines[0], ::testing::AnyOf("19 collision Ground", "20 collision Ground"));
    EXPECT_THAT(onGround.lines, ElementsAre(::testing::EndsWith("collision Crate")));
    // Seen from the crate the ground pushes up and the crate was coming down fast.
    const Collision& hit = onCrate.collisions[0];
    EXPECT_GT(hit.normal.y, 0.99f);
    EXPECT_LT(hit.relativeVelocity.y, -5.0f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
    EXPECT_GT(onGround.collisions[0].relativeVelocity.y, 5.0f);

    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(crate->getComponent<Rigidbody>()->velocity.y, 0.0f);
}

TEST(Collisions, GravityChangedWhileRunningAndBodiesThatStopFalling) {
    PhysicsScene scene;
    auto& falling = scene.sphere("Falling", {0, 10, 0}, 0.5f);
    auto& fallingBody = falling.addComponent<Rigidbody>();
    auto& floating = scene.sphere("Floating", {5, 10, 0}, 0.5f);
    floating.addComponent<Rigidbody>().useGravity = false;
    auto& held = scene.sphere("Held", {10, 10, 0}, 0.5f);
    held.addComponent<Rigidbody>().isKinematic = true;
    auto& dropped = scene.sphere("Dropped", {15, 10, 0}, 0.5f);
    auto& droppedBody = dropped.addComponent<Rigidbody>();
    scene.start();
    EXPECT_EQ(scene.physics().gravity(), Vec3(0, -9.81f, 0));
    scene.physics().setGravity({0, -4.5f, 0});
    scene.frames(60);
    EXPECT_NEAR(fallingBody.velocity.y, -4.5f, 1e-4f);
    EXPECT_FLOAT_EQ(floating.transform().position().y, 10.0f);
    EXPECT_FLOAT_EQ(held.transform().position().y, 10.0f);

    // A held body follows its transform; a body whose rigid body is removed stays where it is.
    held.transform().setPosition({10, 3, 0});
    scene.world.destroy(droppedBody);
    scene.frames(1);
    float droppedAt = dropped.transform().position().y;
    scene.frames(30);
    EXPECT_FLOAT_EQ(held.transform().position().y, 3.0f);
    EXPECT_FLOAT_EQ(dropped.transform().position().y, droppedAt);
    EXPECT_FALSE(dropped.getComponent<Rigidbody>());
}

TEST(Collisions, GravitySetWhileRunningHoldsInTheScenesLoadedAfter) {
    World world;
    world.service<PhysicsWorld>().setGravity({0, -4.5f, 0});
    // The drop scene asks for -20 of its own; the run's gravity holds over it, as over a scene without one.
    for (const Json& scene : {kDropScene, Json::parse(R"({"objects": [{"name": "Crate", "transform":
            {"position": [0, 50, 0]}, "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}]}]})")}) {
        world.scenes().loadDocument(scene, "drop.json");
        world.step(1.0 / 60);
        Rigidbody& body = *world.find("Crate")->getComponent<Rigidbody>();
        body.velocity = {};
        for (int i = 0; i < 6; ++i)
            world.step(1.0 / 60);
        EXPECT_NEAR(body.velocity.y, -4.5f / 10, 1e-5f) << scene.dump();
    }
}

// Reacts to its first contact as told; a pair's other party should hear of it all the same.
class FirstReaction : public Behaviour {
public:
    enum class Does {
        Nothing,
        SwitchesItsColliderOff,
        SwitchesTheOthersOff,
        DestroysItself,
        DestroysTheOther
    };
    Does does = Does::Nothing;

    void OnTriggerEnter(Collider& other) override { react(other); }
    void OnCollisionEnter(Collision& collision) override { react(*collision.collider); }

private:
    void react(Collider& other) {
        if (does == Does::SwitchesItsColliderOff) getComponent<Collider>()->setEnabled(false);
        if (does == Does::SwitchesTheOthersOff) other.setEnabled(false);
        if (does == Does::DestroysItself) world().destroy(gameObject());
        if (does == Does::DestroysTheOther) world().destroy(other.gameObject());
    }
};
STEPPE_COMPONENT(FirstReaction)

TEST(Collisions, EveryContactReachesBothPartiesUnlessTheSecondIsDestroyedFirst) {
    struct Case {
        const char* what;
        FirstReaction::Does does;
        bool secondHears;
    };
    const Case cases[] = {
        {"nothing done", FirstReaction::Does::Nothing, true},
        {"the first switches its own collider off", FirstReaction::Does::SwitchesItsColliderOff, true},
        {"the first switches the second's collider off", FirstReaction::Does::SwitchesTheOthersOff, true},
        {"the first destroys itself", FirstReaction::Does::DestroysItself, true},
        {"the first destroys the second", FirstReaction::Does::DestroysTheOther, false},
    };
    for (bool trigger : {true, false}) {
        for (const Case& c : cases) {
            // The first party registers first; the second, a crate in it or resting on it, touches it in
            // frame 1.
            PhysicsScene scene;
            auto& first = scene.box("First", {0, -0.5f, 0}, {4, 1, 4}, trigger);
            first.addComponent<FirstReaction>().does = c.does;
            auto& crate = scene.box("Crate", {0, trigger ? -0.5f : 0.504f, 0}, {1, 1, 1});
            crate.addComponent<Rigidbody>();
            // The crate may be gone after the frame: what it heard is kept outside it.
            std::vector<std::string> heard;
            crate.addComponent<ContactLog>().copyTo = &heard;
            scene.start();
            scene.frames(1);
            std::vector<std::string> expected;
            if (c.secondHears)
                expected.push_back(std::string("1 ") + (trigger ? "trigger" : "collision") + " First");
            EXPECT_EQ(heard, expected) << c.what << (trigger ? " (trigger)" : " (solid)");
        }
    }
}

TEST(Collisions, ArrowHitsWallMovingFastAndNoneBetweenStaticOrCarriedSolids) {
    PhysicsScene scene;
    // 30 units/s covers half a unit a frame: more than the wall is thick.
    auto& wall = scene.box("Wall", {5, 0, 0}, {0.2f, 4, 4});
    wall.addComponent<ContactLog>();
    auto& arrow = scene.box("Arrow", {0, 0, 0}, {0.1f, 0.1f, 0.6f});
    arrow.transform().setRotation(Quat::angleAxis(90, Vec3::up()));
    auto& body = arrow.addComponent<Rigidbody>();
    body.useGravity = false;
    body.velocity = {30, 0, 0};
    arrow.addComponent<ContactLog>();
    // A kinematic platform driven through a static block raises nothing.
    auto& block = scene.box("Block", {0, 5, 0}, {1, 1, 1});
    block.addComponent<ContactLog>();
    auto& platform = scene.box("Platform", {-3, 5, 0}, {1, 1, 1});
    platform.addComponent<Rigidbody>().isKinematic = true;
    scene.start();
    for (int i = 0; i < 30; ++i) {
        platform.transform().setPosition(platform.transform().position() + Vec3(0.2f, 0, 0));
        scene.frames(1);
    }
    EXPECT_THAT(arrow.getComponent<ContactLog>()->lines, ElementsAre("10 collision Wall"));
    EXPECT_THAT(wall.getComponent<ContactLog>()->lines, ElementsAre("10 collision Arrow"));
    EXPECT_NEAR(arrow.transform().position().x, 5 - 0.1f - 0.3f, 0.01f);
    EXPECT_THAT(block.getComponent<ContactLog>()->lines, IsEmpty());
}

TEST(Collisions, APileOfTwoThousandBodiesSlowsDownWithBoundedWork) {
    constexpr int kBodies = 2000;
    PhysicsScene scene;
    scene.box("Ground", {0, -0.5f, 0}, {50, 1, 50});
    std::vector<GameObject*> bodies;
    for (int i = 0; i < kBodies; ++i) {
        GameObject& crate = scene.sphere("Crate", {0, 1, 0}, 0.5f);
        crate.addComponent<Rigidbody>();
        bodies.push_back(&crate);
    }
    scene.start();
    for (int frame = 0; frame < 60; ++frame) {
        scene.frames(1);
        // One body's move may finish past the cap: at most four queries, each meeting every body once.
        EXPECT_LE(scene.physics().lastStepPairTests(), PhysicsWorld::kMaxPairTests + 4 * kBodies);
        EXPECT_LE(scene.physics().contactPairs(), PhysicsWorld::kMaxContactPairs);
    }
    int moved = 0;
    for (GameObject* crate : bodies) {
        Vec3 at = crate->transform().position();
        EXPECT_GE(at.y, 0.4f) << "a body past the cap still stands on the ground";
        if ((at - Vec3(0, 1, 0)).magnitude() > 1e-3f) ++moved;
    }
    // The bodies take turns: every frame moves some, never all of them.
    EXPECT_GE(moved, 60);
    EXPECT_LT(moved, kBodies);
}

} // namespace
} // namespace steppe::test
