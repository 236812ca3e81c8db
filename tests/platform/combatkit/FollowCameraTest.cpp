#include "platform/combatkit/FollowCamera.h"
#include "platform/combatkit/CameraStateList.h"
#include "platform/input/Input.h"
#include "tests/platform/combatkit/CombatFixture.h"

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

} // namespace
} // namespace steppe::testing
