/*
 * Drives the scenery components inside a real world and checks what they leave on cameras, panels
 * and objects after an exact number of frames. Most tests load the fixture scene, change an input,
 * a time scale or an active flag, step, and compare. Others build small scenes from JSON to reach
 * cases such as disabled starters, copies and refused actions. Frame counts matter throughout:
 * loading the fixture scene already runs one frame, while a scene loaded through loadDocument is
 * stepped only by the test.
 */
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/Screen.h"
#include "platform/input/Input.h"
#include "platform/media/Camera.h"
#include "platform/media/RenderSettings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "scenery/MenuCamControl.h"
#include "scenery/TryAd.h"
#include "tests/scenery/SceneryScene.h"

#include <set>

namespace steppe::testing {
namespace {

TEST(MenuCamControl, TheCameraSettlesOnItsMountAndGlidesAnewToANewOne) {
    SceneryScene scene;
    scene.load(); // frame 1
    Transform& camera = scene.object("Main Camera").transform();
    Transform& mount = scene.object("Mount1").transform();
    // The thresholds are shares of the distance from the world origin to the mount, which takes
    // the origin as the camera's starting point.
    const float start = distance(Vec3::zero(), mount.position());
    scene.step(42);
    // Each frame leaves nine tenths of the distance. With the frame from loading, 43 have run,
    // leaving about 1.08 %; one more leaves about 0.97 %, so the two checks pin the rate from both
    // sides.
    EXPECT_GT(distance(camera.position(), mount.position()), 0.01f * start) << "0.9^43 is above 1 %";
    scene.step(1);
    EXPECT_LT(distance(camera.position(), mount.position()), 0.01f * start) << "0.9^44 is below 1 %";
    EXPECT_LT(angleBetween(camera.rotation(), mount.rotation()), 1.0f);

    // The fraction is per frame, whatever the frame's length or the time scale.
    Transform& next = scene.object("Mount2").transform();
    scene.component<MenuCamControl>("Main Camera").setMount(next.gameObject().ref());
    Vec3 from = camera.position();
    // A stopped clock and a frame three times the usual length would both change a time-based
    // glide; the camera must still cover exactly a tenth of the way.
    scene.world->setTimeScale(0);
    scene.world->step(1.0 / 20);
    EXPECT_TRUE(approximately(camera.position(), lerp(from, next.position(), 0.1f)));
}

TEST(RotateObject, TheTurntableTurnsWithTheSidewaysPointerOnlyWhileHeld) {
    SceneryScene scene;
    scene.load();
    Transform& turntable = scene.object("Turntable").transform();
    Input& input = scene.world->service<Input>();
    // The axis is set before anything is held, which shows that pointer movement alone does not
    // turn the table.
    input.setAxis("Mouse X", 1);
    scene.step(5);
    EXPECT_EQ(turntable.rotation(), Quat::identity()) << "not held";

    UiSystem& ui = scene.world->service<UiSystem>();
    ui.dragObject(turntable.gameObject(), {400, 300});
    scene.step(10);
    // Each frame turns it by -(1 × 100 × π/180) degrees about its own up axis.
    EXPECT_NEAR(turntable.eulerAngles().y, 360 - 10 * 100 * 0.017453292f, 1e-3);
    // Minus two reverses the direction and doubles the rate to about 3.49 degrees a frame, so five
    // frames undo the ten before them.
    input.setAxis("Mouse X", -2);
    scene.step(5);
    EXPECT_NEAR(turntable.eulerAngles().y, 360 - 10 * 1.7453292f + 5 * 3.4906584f, 1e-3);

    ui.endDragObject(turntable.gameObject());
    // The axis is still at -2 here, so an unchanged rotation can only come from the release.
    Quat released = turntable.rotation();
    scene.step(5);
    EXPECT_EQ(turntable.rotation(), released);
}

TEST(RectTrans, ScreensThatAreNotWideGetTheNarrowLayout) {
    struct Case {
        int width;
        int height;
        bool fixed;
    };
    // The ratios are 1.33, 1.5 and 1.51 for the narrow layout, then 1.52 and 1.78 for the wide
    // one, so the switch must lie between 1.51 and 1.52.
    const Case cases[] = {
        {1024, 768, true}, {1200, 800, true}, {1510, 1000, true}, {1520, 1000, false}, {1280, 720, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The size goes in at construction, so the screen already has it when the scene loads and
        // runs its first frame.
        SceneryScene scene(1, c.width, c.height);
        scene.load();
        auto& hud = scene.component<RectTransform>("Hud");
        auto& analog = scene.component<RectTransform>("Analog");
        auto& enemy = scene.component<RectTransform>("EnemyPanel");
        if (c.fixed) {
            // Anchors at the parent's corners with zero offsets make the panel fill its parent,
            // whatever size it had in the scene.
            EXPECT_EQ(hud.anchorMin, Vec2(0, 0));
            EXPECT_EQ(hud.anchorMax, Vec2(1, 1));
            EXPECT_EQ(hud.offsetMin(), Vec2(0, 0));
            EXPECT_EQ(hud.offsetMax(), Vec2(0, 0));
            EXPECT_EQ(analog.anchoredPosition, Vec2(100, 0));
            EXPECT_EQ(enemy.anchoredPosition, Vec2(0, -100));
        } else {
            EXPECT_EQ(hud.anchorMin, Vec2(0.5f, 0.5f));
            EXPECT_EQ(hud.sizeDelta, Vec2(400, 300));
            EXPECT_EQ(analog.anchoredPosition, Vec2(150, 60));
            EXPECT_EQ(enemy.anchoredPosition, Vec2(0, -40));
        }
    }
}

TEST(StaticCamera, TheMapCameraLooksStraightDownUnderATurningParent) {
    SceneryScene scene;
    scene.load();
    Transform& drone = scene.object("Drone").transform();
    Transform& camera = scene.object("MapCamera").transform();
    for (int i = 0; i < 30; ++i) {
        // The parent turns about a tilted axis before each step, so a camera that merely kept its
        // local rotation would drift off; the step has to correct it every frame.
        drone.rotate({0.3f, 1, 0.2f}, 7, Space::World);
        scene.step();
        EXPECT_TRUE(approximately(camera.forward(), {0, -1, 0})) << "frame " << i;
        // Looking straight down still leaves the heading free, so the up vector is checked too.
        EXPECT_TRUE(approximately(camera.up(), {0, 0, 1}));
    }
}

TEST(Fog, OnlyTheFogFreeCameraDrawsWithoutTheScenesFog) {
    SceneryScene scene;
    scene.load();
    RenderSettings& look = scene.world->service<RenderSettings>();
    ASSERT_TRUE(look.fogEnabled());
    std::vector<std::pair<std::string, bool>> drawn;
    // The fog flag is read inside the draw callback, while each camera's own setting is in force.
    // The comparison below also fixes the order of the cameras.
    for (Camera* camera : Camera::allCameras(*scene.world))
        camera->render([&](Camera& c) { drawn.emplace_back(c.gameObject().name(), look.fogEnabled()); });
    EXPECT_EQ(drawn, (std::vector<std::pair<std::string, bool>>{
                         {"SkyCamera", false}, {"MapCamera", true}, {"Main Camera", true}}));
    // The flag must be back once the cameras have drawn, or the fog-free setting would leak into
    // later drawing.
    EXPECT_TRUE(look.fogEnabled());

    // Disabled, it leaves its camera the scene's fog.
    scene.object("SkyCamera").getComponent<Behaviour>()->setEnabled(false);
    scene.component<Camera>("SkyCamera").render([&](Camera&) { EXPECT_TRUE(look.fogEnabled()); });
}

TEST(RunOnStart, TheEventRunsOnceAfterItsDelayAndNeverWhenNotActive) {
    SceneryScene scene;
    scene.load();
    scene.step(28); // 29 frames: 0.483 s
    EXPECT_FALSE(scene.object("Banner").activeSelf());
    // This makes 31 frames, about 0.517 s, so the delay must run out between 0.483 s and here.
    scene.step(2);
    EXPECT_TRUE(scene.object("Banner").activeSelf());
    // Hiding the banner makes a second run visible: if the event fired again in the next three
    // seconds, the banner would come back.
    scene.object("Banner").setActive(false);
    scene.step(180);
    EXPECT_FALSE(scene.object("Banner").activeSelf()) << "once";
    EXPECT_FALSE(scene.object("QuietBanner").activeSelf());
}

TEST(RunOnStart, ADelayOfZeroRunsInTheFirstFrameAStoppedClockHoldsALaterOneAndADisabledOneWaits) {
    SceneryScene scene;
    auto starter = [](const std::string& name, double time, bool enabled, const std::string& shows) {
        return Json{{"name", name},
                    {"components",
                     {{{"type", "RunOnStart"},
                       {"enabled", enabled},
                       {"Active", true},
                       {"time", time},
                       {"OnStart", {{{"target", shows}, {"method", "setActive"}, {"arg", true}}}}}}}};
    };
    auto hidden = [](const std::string& id) { return Json{{"id", id}, {"name", id}, {"active", false}}; };
    scene.world->scenes().loadDocument(
        {{"objects",
          {hidden("now"), hidden("later"), hidden("off"), starter("Now", 0, true, "now"),
           starter("Later", 0.2, true, "later"), starter("Off", 0, false, "off")}}},
        "Starts.json");
    // With no scaled time passing, a delay of zero must still fire in the first frame, while the
    // 0.2 s delay must not move at all.
    scene.world->setTimeScale(0);
    scene.step();
    EXPECT_TRUE(scene.object("now").activeSelf());
    scene.step(60);
    EXPECT_FALSE(scene.object("later").activeSelf()) << "delays are in scaled time";
    scene.world->setTimeScale(1);
    // Thirteen frames are about 0.217 s. Twelve would land on 0.2 s itself, where rounding could
    // decide the result.
    scene.step(13);
    EXPECT_TRUE(scene.object("later").activeSelf());
    // Its delay is zero too, yet 74 frames have passed without the event, so being disabled is
    // what holds it back.
    EXPECT_FALSE(scene.object("off").activeSelf());
    // Enabled later, it starts then and runs its event.
    scene.object("Off").getComponent<Behaviour>()->setEnabled(true);
    scene.step();
    EXPECT_TRUE(scene.object("off").activeSelf());
}

TEST(RunOnStart, ACopyRunsItsOwnEventOnItsOwnObjects) {
    SceneryScene scene;
    scene.world->scenes().loadDocument(
        {{"objects",
          {{{"id", "chest"},
            {"name", "Chest"},
            {"active", false},
            {"components",
             {{{"type", "RunOnStart"},
               {"Active", true},
               {"time", 0.1},
               {"OnStart", {{{"target", "lid"}, {"method", "setActive"}, {"arg", true}}}}}}},
            {"children", {{{"id", "lid"}, {"name", "Lid"}, {"active", false}}}}}}}},
        "Chest.json");
    GameObject& original = scene.object("Chest");
    // The copy is made while the original is inactive, so the original's event cannot run and only
    // the activated copy can open a lid.
    GameObject& copy = scene.world->instantiate(original);
    copy.setActive(true);
    scene.step(10);
    // Both objects have a child of the same name, so the lids are looked up through their own
    // parents, not by name in the whole world. The target must lead to the copy's own child.
    EXPECT_TRUE(copy.transform().find("Lid")->activeSelf());
    EXPECT_FALSE(original.transform().find("Lid")->activeSelf());
}

TEST(RunOnStart, AnActionThatTakesAnArgumentMustBringOne) {
    SceneBuilder builder(STEPPE_SOURCE_DIR "/content");
    auto scene = [](Json action) {
        return Json{{"objects",
                     {{{"id", "a"},
                       {"name", "A"},
                       {"components",
                        {{{"type", "Button"}},
                         {{"type", "RunOnStart"}, {"Active", true}, {"OnStart", {std::move(action)}}}}}}}}};
    };
    // The flag says whether the action is accepted. Setting a value, whether through a method or
    // the enabled property, needs an argument; Press takes none and passes without one.
    const std::pair<Json, bool> cases[] = {
        {{{"target", "a"}, {"method", "setActive"}}, false},
        {{{"target", "a"}, {"component", "Button"}, {"method", "SetInteractable"}}, false},
        {{{"target", "a"}, {"component", "Button"}, {"method", "enabled"}}, false},
        {{{"target", "a"}, {"component", "Button"}, {"method", "SetInteractable"}, {"arg", false}}, true},
        {{{"target", "a"}, {"component", "Button"}, {"method", "Press"}}, true},
    };
    for (auto& [action, accepted] : cases) {
        SCOPED_TRACE(action.dump());
        if (accepted) {
            EXPECT_NO_THROW(builder.buildScene(scene(action), "Starts.json"));
        } else {
            try {
                builder.buildScene(scene(action), "Starts.json");
                // Reached only if nothing was thrown. It records a failure and goes on, so the
                // remaining cases still run.
                ADD_FAILURE() << "accepted";
            } catch (const SceneError& e) {
                // Only the field and the action's index are compared, which leaves the rest of the
                // message free to change.
                EXPECT_NE(std::string(e.what()).find("field OnStart: action 0"), std::string::npos)
                    << e.what();
            }
        }
    }
}

TEST(TryAd, ThreeDifferentButtonsOfTheFirstFiveShowAndANewDrawOnEveryShowing) {
    std::set<std::string> everShown;
    int redrawsThatDiffer = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        SceneryScene scene(seed);
        scene.load();
        auto shown = [&] {
            std::set<std::string> names;
            // All six buttons are looked at, so a sixth one shown by mistake is caught as well.
            for (int i = 1; i <= 6; ++i)
                if (scene.object("Ad" + std::to_string(i)).activeSelf())
                    names.insert("Ad" + std::to_string(i));
            return names;
        };
        TryAd& picker = scene.component<TryAd>("MoreGames");
        std::set<std::string> first = shown();
        EXPECT_EQ(first.size(), 3u);
        EXPECT_FALSE(first.count("Ad6")) << "only the first five are drawn";
        // The indices count from zero, so index 0 stands for Ad1. A repeated index would shrink
        // this set below three names and break the match with the buttons shown.
        std::set<std::string> fromIndices;
        for (int index : picker.randomIndexs)
            fromIndices.insert("Ad" + std::to_string(index + 1));
        EXPECT_EQ(fromIndices, first);
        everShown.insert(first.begin(), first.end());

        GameObject& panel = scene.object("MoreGames");
        // Hiding and showing the panel must redraw at once, since no frame is stepped before the
        // buttons are read again.
        panel.setActive(false);
        panel.setActive(true);
        std::set<std::string> again = shown();
        EXPECT_EQ(again.size(), 3u);
        EXPECT_FALSE(again.count("Ad6"));
        // Adds one when the trio changed. Five buttons give only ten different trios, so a redraw
        // may repeat the last one, and the test asks for a change in at least one of the twenty
        // seeds, not in each.
        redrawsThatDiffer += again != first;
    }
    // Over the twenty seeds each of the five must turn up at least once, which a draw that left
    // one of them out would fail.
    EXPECT_EQ(everShown.size(), 5u);
    EXPECT_GT(redrawsThatDiffer, 0);
}

} // namespace
} // namespace steppe::testing
