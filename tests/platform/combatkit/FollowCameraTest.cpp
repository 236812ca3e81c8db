#include "platform/combatkit/FollowCamera.h"
#include "platform/combatkit/CameraStateList.h"
#include "platform/input/Input.h"
#include "tests/platform/combatkit/CombatFixture.h"

#include <cmath>

namespace steppe::testing {
namespace {

TEST_F(CombatTest, FollowCameraStaysBehindTheHeroAndTurnsByTheStatesSensitivity) {
    load(Json::array(
        {{{"id", "hero"},
          {"name", "Karakter"},
          {"components",
           {{{"type", "CameraStateList"},
             {"states",
              {{{"name", "Walk"}, {"distance", 4}, {"height", 1.6}}, {{"name", "Aim"}, {"distance", 2}}}}}}}},
         {{"name", "Camera"},
          {"components",
           {{{"type", "FollowCamera"}, {"target", {{"ref", "hero"}}}, {"states", {{"ref", "hero"}}}}}}}}));
    auto& states = component<CameraStateList>("Karakter");
    auto& camera = component<FollowCamera>("Camera");
    Transform& view = camera.transform();
    Vec3 focus{0, 1.6f, 0};
    steps(1);
    EXPECT_NEAR(distance(view.position(), focus), 4.0f, 1e-4f);
    EXPECT_LT(view.position().z, 0.0f); // behind: the hero faces +z
    EXPECT_GT(view.position().y, focus.y);
    EXPECT_NEAR(dot(view.forward(), (focus - view.position()).normalized()), 1.0f, 1e-4f);

    states.setSensitivity(0, 30);
    world.service<Input>().setVirtualAxis("Mouse X", 1);
    steps(1);
    EXPECT_FLOAT_EQ(camera.yaw(), 30);
    EXPECT_LT(view.position().x, 0.0f); // swung round to the hero's left

    states.setSensitivity(0, 0);
    steps(1);
    EXPECT_FLOAT_EQ(camera.yaw(), 30);
    states.setStateByName("Aim");
    steps(1);
    EXPECT_NEAR(distance(view.position(), Vec3(0, 1.6f, 0)), 2.0f, 1e-4f);
}

TEST_F(CombatTest, FollowCameraIsPulledInFrontOfAWallButNotByCapsules) {
    // The hero faces +z; his camera sits 4 m behind, and a wall stands 2 m behind his head, before the ally.
    load(Json::array(
        {{{"id", "hero"},
          {"name", "Karakter"},
          {"components",
           {{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 2}, {"center", {0, 1, 0}}},
            {{"type", "CameraStateList"},
             {"states", {{{"name", "Walk"}, {"distance", 4}, {"height", 1.6}}}}}}}},
         {{"name", "Wall"},
          {"transform", {{"position", {0, 1.6, -2}}}},
          {"components", {{{"type", "BoxCollider"}, {"size", {10, 10, 0.2}}}}}},
         // Another mover straight behind him, whose capsule the camera looks through as through his own.
         {{"name", "Ally"},
          {"transform", {{"position", {0, 0, -2.5}}}},
          {"components",
           {{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 4}, {"center", {0, 2, 0}}}}}},
         {{"name", "Main Camera"},
          {"components",
           {{{"type", "FollowCamera"}, {"target", {{"ref", "hero"}}}, {"states", {{"ref", "hero"}}}}}}}}));
    Transform& view = component<FollowCamera>("Main Camera").transform();
    Vec3 head{0, 1.6f, 0};
    steps(1);
    // In front of the wall's face at z = -1.9, less the margin; still looking at the hero.
    EXPECT_NEAR(view.position().z, -1.9f + 0.2f * std::cos(10 * kDegToRad), 0.02f);
    EXPECT_GT(view.position().z, -1.9f);
    EXPECT_NEAR(dot(view.forward(), (head - view.position()).normalized()), 1.0f, 1e-4f);

    object("Wall").setActive(false);
    steps(1);
    EXPECT_NEAR(distance(view.position(), head), 4.0f, 1e-3f); // capsules never pull it in
}

} // namespace
} // namespace steppe::testing
