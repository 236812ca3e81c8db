#include "PhysicsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace steppe::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A ball flies through a gate; a second ball, its collider switched off, flies through beside it.
const Json kGateScene = Json::parse(R"({
  "objects": [
    {"name": "Gate", "transform": {"position": [0, 0, 0]},
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1, 2, 6]}, {"type": "ContactLog"}]},
    {"name": "Ball", "transform": {"position": [-3.05, 0, -1.5]},
     "components": [{"type": "SphereCollider", "radius": 0.5},
                    {"type": "Rigidbody", "useGravity": false, "velocity": [6, 0, 0]},
                    {"type": "ContactLog"}]},
    {"name": "Ghost", "transform": {"position": [-3, 0, 1.5]},
     "components": [{"type": "SphereCollider", "radius": 0.5, "enabled": false},
                    {"type": "Rigidbody", "useGravity": false, "velocity": [6, 0, 0]},
                    {"type": "ContactLog"}]}
  ]
})");

TEST(Triggers, BallFlyingThroughGateEntersOnceOnBothAndSwitchedOffColliderNever) {
    World world;
    world.scenes().loadDocument(kGateScene, "gate.json");
    for (int i = 0; i < 120; ++i)
        world.step(1.0 / 60);
    auto& gate = *world.find("Gate")->getComponent<ContactLog>();
    auto& ball = *world.find("Ball")->getComponent<ContactLog>();
    auto& ghost = *world.find("Ghost")->getComponent<ContactLog>();
    // The ball's front (x -2.55) reaches the gate's face (x -0.5) in frame 21, at 0.1 a frame.
    EXPECT_THAT(gate.lines, ElementsAre("21 trigger Ball"));
    EXPECT_THAT(ball.lines, ElementsAre("21 trigger Gate"));
    EXPECT_THAT(ghost.lines, IsEmpty());
    EXPECT_GT(world.find("Ghost")->transform().position().x, 5.0f); // it flew, it just never reported
}

TEST(Triggers, SwitchingColliderOffAndOnInsideAnotherEntersAgain) {
    PhysicsScene scene;
    auto& zone = scene.box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    zone.addComponent<ContactLog>();
    auto& blade = scene.object("Blade", {0, 0, 0});
    auto& bladeBox = blade.addComponent<BoxCollider>();
    bladeBox.isTrigger = true;
    blade.addComponent<Rigidbody>().isKinematic = true;
    scene.start();
    scene.frames(3);
    bladeBox.setEnabled(false);
    scene.frames(2);
    bladeBox.setEnabled(true);
    scene.frames(2);
    // Off and on within one frame still strikes again.
    bladeBox.setEnabled(false);
    bladeBox.setEnabled(true);
    scene.frames(1);
    EXPECT_THAT(zone.getComponent<ContactLog>()->lines,
                ElementsAre("1 trigger Blade", "6 trigger Blade", "8 trigger Blade"));
}

// The hero stands still; its blade, a child trigger, is carried into a standing soldier either by moving
// the hero or by swinging the blade alone, as an attack clip would.
struct Carry {
    const char* name;
    bool swingBlade;
};

class CarriedTrigger : public ::testing::TestWithParam<Carry> {};

TEST_P(CarriedTrigger, EntersStandingSoldier) {
    PhysicsScene scene;
    auto& hero = scene.object("Hero", {0, 1, 0});
    hero.addComponent<CharacterController>();
    auto& blade = scene.object("Blade", {0, 0, 0.8f}, &hero);
    auto& capsule = blade.addComponent<CapsuleCollider>();
    capsule.isTrigger = true;
    capsule.radius = 0.05f;
    capsule.height = 1.0f;
    capsule.direction = 2;
    capsule.center = {0, 0, 0.5f};
    blade.addComponent<ContactLog>();
    // The blade starts pointing forward along +z; the soldier stands off to the right, out of reach.
    auto& soldier = scene.box("Soldier", {0.8f, 1, 0.8f}, {0.4f, 2, 0.4f});
    soldier.addComponent<ContactLog>();
    scene.start();
    scene.frames(5);
    EXPECT_THAT(soldier.getComponent<ContactLog>()->lines, IsEmpty());
    for (int i = 0; i < 30; ++i) {
        if (GetParam().swingBlade)
            blade.transform().setLocalRotation(Quat::angleAxis(3.0f * float(i + 1), Vec3::up()));
        else
            hero.transform().setPosition(hero.transform().position() + Vec3(0.05f, 0, 0));
        scene.frames(1);
    }
    EXPECT_EQ(soldier.getComponent<ContactLog>()->lines.size(), 1u);
    EXPECT_THAT(blade.getComponent<ContactLog>()->lines, ElementsAre(::testing::EndsWith("trigger Soldier")));
}

INSTANTIATE_TEST_SUITE_P(Physics, CarriedTrigger,
                         ::testing::Values(Carry{"HeroMoves", false}, Carry{"BladeSwings", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Triggers, NothingFiresWithoutAMoverOrOnTheCarrierItself) {
    PhysicsScene scene;
    // Two static volumes overlap, and a wall stands in a static trigger: no mover, no event.
    auto& area = scene.box("Area", {0, 0, 0}, {4, 4, 4}, true);
    area.addComponent<ContactLog>();
    scene.box("Wall", {1, 0, 0}, {1, 4, 4});
    scene.box("Marker", {-1, 0, 0}, {1, 1, 1}, true);
    // A hero's own child trigger never strikes the hero.
    auto& hero = scene.object("Hero", {10, 1, 0});
    hero.addComponent<CharacterController>();
    hero.addComponent<ContactLog>();
    auto& aura = scene.object("Aura", {0, 0, 0}, &hero);
    aura.addComponent<SphereCollider>().isTrigger = true;
    scene.start();
    scene.frames(10);
    EXPECT_THAT(area.getComponent<ContactLog>()->lines, IsEmpty());
    EXPECT_THAT(hero.getComponent<ContactLog>()->lines, IsEmpty());
    // Once the hero walks into the area, the area and the aura both see it.
    hero.transform().setPosition({1.5f, 1, 0});
    scene.frames(1);
    EXPECT_THAT(area.getComponent<ContactLog>()->lines, ElementsAre("11 trigger Hero", "11 trigger Aura"));
}

} // namespace
} // namespace steppe::test
