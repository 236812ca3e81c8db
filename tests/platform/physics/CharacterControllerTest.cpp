/*
 * Drives one character controller through small scenes at 60 frames a second and checks where it
 * comes to rest and what it reports. The shared fixture lays the ground and sets up the hero; a
 * test adds its obstacles, calls scene.start() to switch everything on, then usually alternates
 * one controller move with one world frame. Expected positions are worked out from the obstacle's
 * face, a radius of 0.5, a height of 2 and the skin width of 0.02.
 */
#include "PhysicsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace steppe::test {
namespace {

class Controller : public ::testing::Test {
protected:
    // The ground box is 1 thick and centred at y -0.5, so its top face lies at y 0. Raising the
    // centre by 1 puts the transform's position at the capsule's bottom, which is why feet() can
    // return it as it is.
    Controller() {
        scene.box("Ground", {0, -0.5f, 0}, {40, 1, 40});
        hero = &scene.object("Hero", {0, 0, 0});
        controller = &hero->addComponent<CharacterController>();
        controller->center = {0, 1, 0};
        controller->skinWidth = 0.02f;
    }

    Vec3 feet() const { return hero->transform().position(); }

    PhysicsScene scene;
    GameObject* hero = nullptr;
    CharacterController* controller = nullptr;
};

TEST_F(Controller, StandingOnFlatGroundIsGroundedEveryFrameWithOrWithoutGravity) {
    scene.start();
    scene.frames(1);
    for (int i = 0; i < 60; ++i) {
        // No vertical part at all: still below, within the skin.
        CollisionFlags flags = i % 2 ? controller->move({0, 0, 0}) : controller->move({0, -0.01f, 0});
        ASSERT_EQ(flags, CollisionFlags::Below) << "frame " << i;
        scene.frames(1);
    }
    // simpleMove takes a speed and returns whether the controller is grounded; a zero speed must
    // not lift it off.
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(controller->simpleMove({0, 0, 0})) << "frame " << i;
        scene.frames(1);
    }
    EXPECT_NEAR(feet().y, 0.02f, 0.005f);
    EXPECT_FLOAT_EQ(feet().x, 0);
    EXPECT_FLOAT_EQ(controller->velocity().x, 0);
}

TEST_F(Controller, FallsUnderGravityAndLands) {
    hero->transform().setPosition({0, 2, 0});
    scene.start();
    // Stays -1 if the hero never lands within 120 frames, which then fails the check against frame
    // 38.
    int landed = -1;
    for (int i = 0; i < 120 && landed < 0; ++i) {
        if (controller->simpleMove({0, 0, 0})) landed = i;
        scene.frames(1);
    }
    // 2 units at 9.81 units/s² take 0.64 s.
    EXPECT_NEAR(landed, 38, 2);
    EXPECT_NEAR(feet().y, 0.02f, 0.005f);
}

TEST_F(Controller, WalkingIntoWallSlidesAlongItReportingSides) {
    scene.box("Wall", {0, 1, 3}, {20, 2, 1});
    scene.start();
    scene.frames(1);
    CollisionFlags last = CollisionFlags::None;
    // Walk diagonally into the wall at 4 units/s.
    for (int i = 0; i < 60; ++i) {
        controller->simpleMove(Vec3(1, 0, 1).normalized() * 4);
        // Read straight after the move, since simpleMove itself returns only the grounded state.
        last = controller->collisionFlags();
        scene.frames(1);
    }
    EXPECT_TRUE(any(last & CollisionFlags::Sides));
    EXPECT_TRUE(any(last & CollisionFlags::Below));
    // Stopped one radius and a skin short of the wall's face (z 2.5), still sliding along x.
    EXPECT_NEAR(feet().z, 2.5f - 0.5f - 0.02f, 0.01f);
    // The x part of the walk is 4/√2, about 2.83 units/s, so one second covers about 2.83 units
    // unless the wall takes some of it.
    EXPECT_GT(feet().x, 2.5f);
    EXPECT_NEAR(controller->velocity().x, 4 / std::sqrt(2.0f), 0.05f);
    EXPECT_NEAR(controller->velocity().z, 0, 0.05f);
}

TEST_F(Controller, StandsStillOnGentleSlope) {
    auto& slope = scene.box("Slope", {0, 0, 10}, {10, 1, 10});
    slope.transform().setRotation(Quat::angleAxis(-20, Vec3::right()));
    hero->transform().setPosition({0, 2, 10});
    scene.start();
    // The first second is for falling onto the slope; only the position reached after it is the
    // reference for drift.
    for (int i = 0; i < 60; ++i) {
        controller->simpleMove({0, 0, 0});
        scene.frames(1);
    }
    ASSERT_TRUE(controller->isGrounded());
    Vec3 rested = feet();
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(controller->simpleMove({0, 0, 0})) << "frame " << i;
        scene.frames(1);
    }
    EXPECT_NEAR(feet().x, rested.x, 1e-4f);
    EXPECT_NEAR(feet().y, rested.y, 1e-4f);
    EXPECT_NEAR(feet().z, rested.z, 1e-4f);
}

struct StepCase {
    const char* name;
    float stepHeight;
    bool climbs;
};

// Controller is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class Steps : public Controller, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, ClimbsOnlyWhatTheStepOffsetAllows) {
    float h = GetParam().stepHeight;
    // Half the height as centre stands the step on the ground with its top at h. Its front face is
    // at z 7 - 5 = 2, and 90 frames at 3 units/s would carry the hero 4.5 units, well past it.
    scene.box("Step", {0, h / 2, 7}, {4, h, 10});
    scene.start();
    for (int i = 0; i < 90; ++i) {
        controller->simpleMove({0, 0, 3});
        scene.frames(1);
    }
    if (GetParam().climbs) {
        EXPECT_GT(feet().z, 2.5f);
        EXPECT_NEAR(feet().y, h + 0.02f, 0.01f);
        EXPECT_TRUE(controller->isGrounded());
    } else {
        EXPECT_LT(feet().z, 2.0f);
        EXPECT_NEAR(feet().y, 0.02f, 0.01f);
        EXPECT_TRUE(any(controller->collisionFlags() & CollisionFlags::Sides));
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, Steps,
                         ::testing::Values(StepCase{"Low", 0.2f, true}, StepCase{"High", 0.6f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Controller, BumpsHeadAndLeavesRigidBodiesWhereTheyAre) {
    scene.box("Ceiling", {0, 3.5f, 0}, {4, 1, 4});
    auto& crate = scene.box("Crate", {3, 0.5f, 0}, {1, 1, 1});
    auto& body = crate.addComponent<Rigidbody>();
    body.useGravity = false;
    scene.start();
    scene.frames(1);
    // The ceiling's underside is at y 3, so a head starting at 2 cannot rise the full 2 units.
    EXPECT_TRUE(any(controller->move({0, 2, 0}) & CollisionFlags::Above));
    EXPECT_NEAR(feet().y, 3 - 2 - 0.02f, 0.01f + 0.02f);
    // Back on the floor at skin height for the walk. The crate's near face is at x 2.5, so the
    // hero should stop at 1.98 although its speed would take it 4 units.
    hero->transform().setPosition({0, 0.02f, 0});
    for (int i = 0; i < 60; ++i) {
        controller->simpleMove({4, 0, 0});
        scene.frames(1);
    }
    EXPECT_NEAR(feet().x, 3 - 0.5f - 0.5f - 0.02f, 0.01f);
    EXPECT_NEAR(crate.transform().position().x, 3, 1e-5f);
    EXPECT_EQ(body.velocity, Vec3());
}

TEST_F(Controller, InactiveControllerMovesNothing) {
    scene.start();
    hero->setActive(false);
    EXPECT_EQ(controller->move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(feet(), Vec3());
}

} // namespace
} // namespace steppe::test
