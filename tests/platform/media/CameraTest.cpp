/*
 * Checks which camera is the main one, how pixels and world points map to each other, in what
 * order draw hooks run, and how a viewport or a UI widget limits the area a camera covers. The
 * projection tests go both ways, from pixel to ray and back to pixel, so the two directions must
 * agree. Screen size is set first, because aspect and pixel positions are derived from it. Pixel y
 * grows upwards, with the origin at the bottom left.
 */
#include "platform/media/Camera.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"
#include "tests/platform/media/MediaTestWorld.h"

#include <gtest/gtest.h>

namespace steppe {
namespace {

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The world owns the object and its camera, so the returned reference must not outlive either.
Camera& addCamera(World& world, const std::string& name, const std::string& tag) {
    GameObject& object = world.createObject(name);
    object.setTag(tag);
    return object.addComponent<Camera>();
}

TEST(Camera, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    test::MediaTestWorld t;
    World& world = t.world();
    EXPECT_EQ(Camera::main(world), nullptr);
    Camera& minimap = addCamera(world, "Minimap", "Untagged");
    Camera& hidden = addCamera(world, "Hidden", "MainCamera");
    Camera& switchedOff = addCamera(world, "SwitchedOff", "MainCamera");
    Camera& follow = addCamera(world, "Follow", "MainCamera");
    hidden.gameObject().setActive(false);
    switchedOff.setEnabled(false);
    // Minimap has the wrong tag, Hidden is inactive and SwitchedOff is disabled, which leaves the
    // last one created.
    EXPECT_EQ(Camera::main(world), &follow);
    hidden.gameObject().setActive(true);
    // Hidden was created before Follow, so it takes over as soon as it is active again.
    EXPECT_EQ(Camera::main(world), &hidden);

    minimap.depth = 1;
    // Lower depth draws first, and the two cameras of equal depth keep their creation order.
    // SwitchedOff is left out, while the tag plays no part here.
    std::vector<Camera*> drawOrder{&hidden, &follow, &minimap};
    EXPECT_EQ(Camera::allCameras(world), drawOrder);
}

TEST(Camera, ScreenPointsAndRaysAgree) {
    test::MediaTestWorld t;
    t.world().service<Screen>().resize(800, 400);
    Camera& camera = addCamera(t.world(), "Eye", "MainCamera");
    camera.transform().setPosition({1, 2, 3});
    // A turned and shifted pose, so that swapped axes or a forgotten offset cannot cancel out.
    camera.transform().setEulerAngles({20, 135, 0});
    EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);

    Ray centre = camera.screenPointToRay(400, 200);
    expectNear(centre.direction, camera.transform().forward());
    // Rays start on the near plane and not at the camera's own position.
    expectNear(centre.origin,
               camera.transform().position() + camera.transform().forward() * camera.nearClipPlane);

    // The top edge of the screen is half the vertical field of view above the forward.
    Ray top = camera.screenPointToRay(400, 400);
    Vec3 up = camera.transform().up();
    // Both vectors have length one, so their dot product is the sine of the angle above the
    // forward. At the middle of the top edge that angle is half of fieldOfView.
    EXPECT_NEAR(std::asin(dot(top.direction, up)) * kRadToDeg, camera.fieldOfView / 2, 1e-3);

    for (Vec3 pixel : {Vec3{400, 200, 10}, Vec3{0, 0, 5}, Vec3{800, 400, 50}, Vec3{123, 321, 2}}) {
        Ray ray = camera.screenPointToRay(pixel.x, pixel.y);
        // Here z is a distance along the ray, not a depth, which is why just x and y are compared
        // on the way back.
        Vec3 onRay = ray.pointAt(pixel.z);
        Vec3 back = camera.worldToScreenPoint(onRay);
        EXPECT_NEAR(back.x, pixel.x, 1e-2) << "pixel " << pixel.x << "," << pixel.y;
        EXPECT_NEAR(back.y, pixel.y, 1e-2) << "pixel " << pixel.x << "," << pixel.y;
    }
    Vec3 behind = camera.worldToScreenPoint(camera.transform().position() - camera.transform().forward() * 4);
    // The returned z is the signed depth along the forward, so a negative value tells a caller
    // that the point lies behind the camera.
    EXPECT_NEAR(behind.z, -4, 1e-4);
}

TEST(Camera, DrawHooksRunAroundItsOwnDraw) {
    test::MediaTestWorld t;
    Camera& camera = addCamera(t.world(), "Eye", "MainCamera");
    Camera& other = addCamera(t.world(), "Other", "Untagged");
    std::vector<std::string> calls;
    camera.addBeforeDraw([&](Camera& c) { calls.push_back("before " + c.gameObject().name()); });
    int once = 0;
    // The hook removes itself while the hooks are being run, which must not skip or repeat its
    // neighbours. The id is captured by reference because it is known only after addBeforeDraw
    // returns.
    once = camera.addBeforeDraw([&](Camera& c) {
        calls.push_back("once");
        c.removeDrawHook(once);
    });
    camera.addAfterDraw([&](Camera&) { calls.push_back("after"); });

    camera.render([&](Camera&) { calls.push_back("draw"); });
    other.render([&](Camera&) { calls.push_back("draw other"); });
    camera.render([&](Camera&) { calls.push_back("draw"); });
    // The hooks belong to one camera, so "draw other" stands alone, and "once" is missing from the
    // second render.
    std::vector<std::string> expected{"before Eye", "once",       "draw", "after",
                                      "draw other", "before Eye", "draw", "after"};
    EXPECT_EQ(calls, expected);
}

TEST(Camera, AViewportNarrowsTheViewItsRaysAndItsProjection) {
    test::MediaTestWorld t;
    World& world = t.world();
    world.service<Screen>().resize(1280, 720);
    Camera& map = addCamera(world, "Map", "Untagged");
    map.gameObject().transform().setPosition({2, 40, 3});
    map.gameObject().transform().setEulerAngles({90, 0, 0});
    map.viewport = {0.75f, 0.5f, 0.25f, 0.5f}; // 320 x 360 pixels at the top right
    // 0.25 * 1280 is 320 and 0.5 * 720 is 360. The aspect comes from the viewport and not from the
    // full screen.
    EXPECT_NEAR(map.aspect(), 320.0f / 360.0f, 1e-5f);

    // Through the viewport's centre runs the camera's forward.
    Ray centre = map.screenPointToRay(1120, 540);
    expectNear(centre.direction, map.transform().forward());
    // A world point comes back to the pixel its ray left from, inside the viewport.
    Ray corner = map.screenPointToRay(1000, 400);
    Vec3 onScreen = map.worldToScreenPoint(corner.origin + corner.direction * 10);
    EXPECT_NEAR(onScreen.x, 1000, 0.01f);
    EXPECT_NEAR(onScreen.y, 400, 0.01f);
}

TEST(Camera, AViewportWidgetIsTheViewWhileShownAndNothingWhileHidden) {
    test::MediaTestWorld t;
    World& world = t.world();
    world.service<Screen>().resize(1280, 720);
    GameObject& canvas = world.createObject("HUD");
    // The reference resolution equals the screen size, so one canvas unit is one pixel in the
    // numbers below.
    canvas.addComponent<Canvas>().referenceResolution = {1280, 720};
    GameObject& panel = world.createObject("HaritaPanel", &canvas);
    auto& rect = panel.addComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = {1, 1};
    rect.pivot = {1, 1};
    rect.anchoredPosition = {-20, -20};
    rect.sizeDelta = {400, 300};
    Camera& map = addCamera(world, "HaritaKamera", "Untagged");
    map.gameObject().transform().setPosition({0, 40, 0});
    map.gameObject().transform().setEulerAngles({90, 0, 0});
    map.viewport = {0, 0, 0.1f, 0.1f}; // the widget wins
    map.viewportWidget = &rect;

    auto [x, y, width, height] = map.pixelRect();
    // The panel hangs from the top right corner: x is 1280 - 20 - 400 = 860 and y is 720 - 20 -
    // 300 = 400.
    EXPECT_FLOAT_EQ(x, 860);
    EXPECT_FLOAT_EQ(y, 400);
    EXPECT_FLOAT_EQ(width, 400);
    EXPECT_FLOAT_EQ(height, 300);
    EXPECT_NEAR(map.aspect(), 400.0f / 300.0f, 1e-5f);
    // The panel's centre: 860 + 200 = 1060 and 400 + 150 = 550.
    expectNear(map.screenPointToRay(1060, 550).direction, map.transform().forward());

    // Moved with the layout, as the panel is drawn that frame.
    rect.anchoredPosition = {-120, -20};
    // The rectangle follows the widget with no step in between: 1280 - 120 - 400 = 760.
    EXPECT_FLOAT_EQ(map.pixelRect()[0], 760);

    struct Case {
        const char* what;
        // show must fully undo hide, because the next case starts from a visible panel.
        std::function<void()> hide, show;
    };
    const Case cases[] = {
        {"panel closed", [&] { panel.setActive(false); }, [&] { panel.setActive(true); }},
        {"canvas inactive", [&] { canvas.setActive(false); }, [&] { canvas.setActive(true); }},
        {"canvas switched off", [&] { canvas.getComponent<Canvas>()->setEnabled(false); },
         [&] { canvas.getComponent<Canvas>()->setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.hide();
        // A hidden widget gives an empty area. Falling back to the viewport field would give a
        // width of 128 here.
        EXPECT_EQ(map.pixelRect()[2], 0);
        EXPECT_EQ(map.pixelRect()[3], 0);
        c.show();
        EXPECT_EQ(map.pixelRect()[2], 400);
    }

    // A panel that is gone never lets the map spread over the whole screen.
    world.destroy(panel);
    world.step(1.0 / 60);
    // The camera was not told about the destroy, yet it must still report an empty area and not
    // fall back to its viewport.
    EXPECT_EQ(map.pixelRect()[2], 0);
}

} // namespace
} // namespace steppe
