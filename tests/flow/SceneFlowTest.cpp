/*
 * Follows scene changes from the splash, the level select with its loading screen, and a small
 * level panel, by what the engine reports while time advances in fixed frames. FlowWorld builds a
 * content folder in a temporary directory and turns trace events into short lines such as "scene
 * load Menu". A test stores its level keys, loads a starting scene, which clears the lines, then
 * asks for a change and compares lines, frame numbers or the active scene. The keys have to come
 * before the load, because the level buttons take their look from them as the scene starts.
 */
#include "flow/LevelKilit.h"
#include "flow/LoadScene.h"
#include "flow/LoadingScreen.h"
#include "platform/device/Device.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

namespace steppe::testing {
namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60;
const fs::path kSource = STEPPE_SOURCE_DIR;

// A content folder of its own: the loading screen, a "Level1", and a "Menu" only when asked, so the
// game's own scenes never change what these tests see. The fixture levels come from tests/fixtures/flow.
class FlowWorld {
public:
    // The listener captures this, so it writes into this object's lines for as long as the world
    // lives, and a FlowWorld must stay where it was made.
    explicit FlowWorld(bool withMenu = true) : world_(options(withMenu)) {
        world.trace().addListener([this](const Trace::Line& line) {
            std::string kind = line["kind"];
            if (kind == "scene")
                lines.push_back("scene " + std::string(line["op"]) + " " + std::string(line["name"]));
            else if (kind == "log")
                lines.push_back("log " + std::string(line["text"]));
            else if (kind == "timescale")
                lines.push_back("timescale " + std::to_string(line["value"].get<int>()));
            else if (kind == "active" && line["object"] == "LoadingScreen")
                lines.push_back(std::string("screen ") + (line["value"] == true ? "shown" : "hidden"));
        });
    }

    // One frame lets the scene's components start. The lines are then cleared, so a test sees only
    // what its own change causes.
    void load(const std::string& scene) {
        world.scenes().loadNow(scene);
        world.step(kFrame);
        lines.clear();
    }
    // Rounds to the nearest whole frame: 0.8 s plus three frames makes 51 steps.
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i)
            world.step(kFrame);
    }
    // Looked up at each call, since a scene change can replace the component. The active scene has
    // to contain one.
    LoadScene& changer() { return *world.findObjectOfType<LoadScene>(); }
    GuardedStore& guarded() { return world.service<StoreService>().guarded(); }
    // Null as long as no loading screen has been made, which the last test uses to show that its
    // panel works without one.
    LoadingScreen* screen() { return LoadingScreen::instance.get(); }

    std::vector<std::string> lines;

private:
    WorldOptions options(bool withMenu) {
        // Runs while world_ is being initialised, so the folders and files are in place before the
        // world is given the path.
        fs::create_directories(content_.path / "templates");
        fs::create_directories(content_.path / "scenes");
        fs::copy_file(kSource / "content/templates/LoadingScreen.json",
                      content_.path / "templates/LoadingScreen.json");
        // The loading screen's words come from the string tables.
        fs::copy(kSource / "content/localization", content_.path / "localization");
        // Level1 and Menu are both copies of the fixture's Level2 and differ only in name, which
        // is enough for tests that watch which scene is loaded.
        fs::copy_file(kSource / "tests/fixtures/flow/Level2.json", content_.path / "scenes/Level1.json");
        if (withMenu)
            fs::copy_file(kSource / "tests/fixtures/flow/Level2.json", content_.path / "scenes/Menu.json");
        WorldOptions o;
        o.contentDir = content_.path;
        // Scenes that are not copied, such as Level7, are found through this extra folder.
        o.sceneDirs = {kSource / "tests/fixtures/flow"};
        return o;
    }

    // Has to stay above world_: members are initialised in the order they are declared, and
    // options() writes into this folder to set the world up.
    TempDir content_;
    World world_;

public:
    World& world = world_;
};

TEST(SplashFade, LoadsItsNextSceneOnceWhenTheSplashHasRun5_85Seconds) {
    FlowWorld flow;
    flow.world.scenes().loadDocument(
        {{"objects",
          {{{"name", "Canvas"},
            {"components", {{{"type", "Canvas"}}}},
            {"children",
             {{{"id", "picture"},
               {"name", "Picture"},
               {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}}}}},
           {{"name", "Splash"},
            {"components",
             {{{"type", "SplashFade"}, {"splashImage", {{"ref", "picture"}}}, {"loadLevel", "Level2"}}}}}}}},
        "Launch.json");
    flow.world.step(kFrame);
    // The splash's time is counted from the end of its first frame, so the load times noted below
    // are relative to this moment.
    double begun = flow.world.time().time;
    auto* picture = flow.world.find("Picture")->getComponent<Image>();
    EXPECT_NEAR(picture->color.a, 0, 0.02) << "drawn transparent at once, then fading in";
    flow.run(1.5);
    EXPECT_NEAR(picture->color.a, 1, 0.02) << "faded in over 1.5 s";
    std::vector<double> loads;
    flow.world.trace().addListener([&](const Trace::Line& line) {
        if (line["kind"] == "scene" && line["op"] == "load") loads.push_back(line["t"].get<double>() - begun);
    });
    // Runs far past the 5.85 s, so a second load would be caught as well.
    flow.run(12);
    ASSERT_EQ(loads.size(), 1u);
    // 5.85 s is exactly 351 frames, so the tolerance has to cover only rounding in the summed
    // time.
    EXPECT_NEAR(loads[0], 5.85, 1e-6);
}

// Presses a level-select button's action and lets the frame end.
std::vector<std::string> change(FlowWorld& flow, const std::string& name) {
    // Cleared first, so the result belongs to this one change. The single frame is enough for a
    // load to begin but too short for the fade, so no "scene activate" line appears.
    flow.lines.clear();
    flow.changer().ChangeToScene(name);
    flow.world.step(kFrame);
    return flow.lines;
}

TEST(LoadScene, TheLevelSelectScreenLocksWhatIsNotOpenAndChangesOnlyToOpenLevels) {
    {
        FlowWorld flow;
        flow.load("Level7");
        // The list starts at level 1, so index i stands for level i + 1.
        auto& buttons = flow.changer().Leveller;
        ASSERT_EQ(buttons.size(), 60u);
        EXPECT_EQ(buttons[0]->sprite, "LevelOpen") << "level 1 is never locked";
        for (size_t i = 1; i < 60; ++i)
            EXPECT_EQ(buttons[i]->sprite, "LevelLocked") << "level " << i + 1;
    }
    FlowWorld flow;
    flow.guarded().setInt("Level2", 1);
    flow.guarded().setInt("Level5", 2);
    flow.load("Level7");
    EXPECT_EQ(flow.changer().Leveller[1]->sprite, "LevelOpen");
    EXPECT_EQ(flow.changer().Leveller[4]->sprite, "LevelLocked") << "only 1 opens a level";

    struct Case {
        const char* name;
        std::vector<std::string> lines;
    };
    const std::vector<std::string> nothing;
    // The rows share one world, so their order matters. Level5 and Level3 are known but closed and
    // are logged; Level61, Foo and ../x are dropped without a line. Restart is the first change
    // accepted and brings the screen up; the later rows find it already shown, so only their load
    // appears.
    const Case cases[] = {
        {"Level5", {"log LevelKilitli!"}},
        {"Level3", {"log LevelKilitli!"}},
        {"Level61", nothing},
        {"Foo", nothing},
        {"../x", nothing},
        {"Restart", {"screen shown", "scene load Level7"}},
        {"Menu", {"scene load Menu"}},
        {"Level1", {"scene load Level1"}},
        {"Level2", {"scene load Level2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(change(flow, c.name), c.lines) << c.name;
}

// The action bar opens the next level in the plain store; the guarded store has held other keys, never
// this one, so its read rule hands the unlock to the level select.
TEST(LoadScene, TheActionBarsPlainUnlockReachesTheLevelSelect) {
    FlowWorld flow;
    flow.guarded().setInt("Level5", 2);
    flow.world.service<StoreService>().plain().setInt("Level2", 1);
    flow.load("Level7");
    EXPECT_EQ(flow.changer().Leveller[1]->sprite, "LevelOpen");
    EXPECT_EQ(flow.changer().Leveller[4]->sprite, "LevelLocked");
    const std::vector<std::string> lines = change(flow, "Level2");
    // Searched for, not compared whole, because this first change also brings up the loading
    // screen and records that.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "scene load Level2"), lines.end());
    EXPECT_FALSE(flow.world.service<StoreService>().plain().exists("Level2")) << "moved over, once";
}

TEST(LoadScene, AChangeToASceneThatIsNotThereLeavesNoScreenOver) {
    // Menu is a name the changer accepts, but this folder has no file for it, so the failure comes
    // from the load itself.
    FlowWorld flow(/*withMenu=*/false);
    flow.load("Level7");
    std::vector<std::string> lines = change(flow, "Menu");
    // The three lines come within one frame. The count is asserted because the lines are then read
    // by index.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "screen shown");
    EXPECT_TRUE(lines[1].starts_with("log ")) << "the engine's one error line";
    EXPECT_EQ(lines[2], "screen hidden");
    // Two more seconds would give a leftover of the failed change time to take over; the old scene
    // has to remain.
    flow.run(2);
    EXPECT_EQ(flow.world.scenes().activeSceneName(), "Level7");
}

TEST(LoadingScreen, FadesInUntilTheBarIsFullThenTheNextSceneTakesOverAndItFadesOut) {
    FlowWorld flow;
    flow.guarded().setInt("Level2", 1);
    flow.load("Level7");
    flow.changer().ChangeToScene("Level2");
    LoadingScreen* screen = flow.screen();
    ASSERT_NE(screen, nullptr);
    // Minus one means not seen yet, which also lets the loop below note only the first frame with
    // a full bar.
    int fullAt = -1;
    int activatedAt = -1;
    int hiddenAt = -1;
    flow.world.trace().addListener([&](const Trace::Line& line) {
        if (line["kind"] == "scene" && line["op"] == "activate") activatedAt = line["frame"];
        if (line["kind"] == "active" && line["object"] == "LoadingScreen" && line["value"] == false)
            hiddenAt = line["frame"];
    });
    // Ends when the screen is hidden. The limit of 240 frames, four seconds, makes a screen that
    // never goes fail the checks below instead of running on for ever.
    for (int i = 0; i < 240 && hiddenAt < 0; ++i) {
        flow.world.step(kFrame);
        if (fullAt < 0 && screen->LoadBar >= 1) fullAt = flow.world.time().frameCount;
    }
    EXPECT_EQ(activatedAt, fullAt) << "the scene takes over at the end of the frame the bar fills";
    // 0.8 s is 48 frames, so the bar should fill at about frame 50, give or take two. Frames count
    // from the world's start and so include the one that load() ran.
    EXPECT_NEAR(fullAt * kFrame, 0.8 + 2 * kFrame, 2 * kFrame) << "0.8 s from opacity 0";
    EXPECT_NEAR((hiddenAt - activatedAt) * kFrame, 0.8, 2 * kFrame) << "and as long to fade out";
    EXPECT_EQ(flow.world.scenes().activeSceneName(), "Level2");

    // A second change uses the same screen, with a background drawn again.
    const std::string backgrounds[] = {screen->bg1, screen->bg2, screen->bg3};
    flow.world.findObjectOfType<LoadScene>()->ChangeToScene("Restart");
    EXPECT_EQ(flow.screen(), screen) << "made once";
    // No step has run since the request, so the screen has to come up within ChangeToScene itself.
    EXPECT_TRUE(flow.screen()->gameObject().activeSelf());
    EXPECT_NE(std::find(std::begin(backgrounds), std::end(backgrounds), screen->panel->sprite),
              std::end(backgrounds));
    flow.world.step(kFrame);
    // One frame of a 48-frame fade is about 0.02, so a value under 0.05 means that the bar began
    // again near zero.
    EXPECT_LT(screen->LoadBar, 0.05) << "the fade-in starts again from where the fade-out left it";
}

TEST(LoadingScreen, OfflineTheNewSceneWaitsFrozenUnderTheNoticeUntilTheNetworkReturns) {
    FlowWorld flow;
    flow.guarded().setInt("Level2", 1);
    flow.load("Level7");
    auto& device = flow.world.service<Device>();
    // Set before the change is asked for, so the whole passage happens offline.
    device.setReachability(NetworkReachability::NotReachable);
    flow.changer().ChangeToScene("Level2");
    // Longer than the 0.8 s fade-in, so the new scene has taken over. Being offline does not stop
    // the change; it holds the new scene at time scale 0 with the notice up.
    flow.run(1);
    EXPECT_EQ(flow.world.scenes().activeSceneName(), "Level2");
    EXPECT_EQ(flow.world.time().timeScale, 0);
    GameObject& notice = *flow.screen()->NotConnected;
    EXPECT_TRUE(notice.activeSelf());
    EXPECT_FALSE(flow.screen()->horse->enabled());
    flow.run(30);
    EXPECT_TRUE(flow.screen()->gameObject().activeSelf()) << "no timeout on the hold";
    device.setReachability(NetworkReachability::ViaLocalNetwork);
    // One second leaves room for the 0.8 s fade-out, which begins only once the network is back.
    flow.run(1);
    EXPECT_EQ(flow.world.time().timeScale, 1);
    EXPECT_FALSE(notice.activeSelf());
    EXPECT_FALSE(flow.screen()->gameObject().activeSelf()) << "the fade-out ends";
}

TEST(LoadingScreen, StoppedTimeNeverHoldsTheFadeInAndOnlyTheNewestChangeTakesOver) {
    // From an end menu, with time stopped.
    {
        FlowWorld flow;
        flow.load("Level7");
        // With the scale at 0, the fade can finish only if it runs on time that the scale does not
        // touch.
        flow.world.setTimeScale(0);
        flow.changer().ChangeToScene("Menu");
        flow.run(0.8 + 3 * kFrame);
        EXPECT_EQ(flow.world.scenes().activeSceneName(), "Menu");
    }
    // Time stopped 0.4 s into the fade-in (a game-over menu falling due).
    {
        FlowWorld flow;
        flow.load("Level7");
        flow.changer().ChangeToScene("Menu");
        flow.run(0.4);
        flow.world.setTimeScale(0);
        // Together with the first 0.4 s this is the same length as above, 0.8 s and three frames,
        // so the stop may not cost the fade any time.
        flow.run(0.4 + 3 * kFrame);
        EXPECT_EQ(flow.world.scenes().activeSceneName(), "Menu");
    }
    // Two presses 0.2 s apart: the second one wins and the screen still goes.
    FlowWorld flow;
    flow.load("Level7");
    std::vector<std::string> activated;
    flow.world.trace().addListener([&](const Trace::Line& line) {
        if (line["kind"] == "scene" && line["op"] == "activate") activated.push_back(line["name"]);
    });
    flow.changer().ChangeToScene("Level1");
    flow.run(0.2);
    // Comes 0.2 s into the first fade, before Level1 could take over. The three seconds after it
    // cover a full fade-in and fade-out, so a late Level1 would show up in the list.
    flow.changer().ChangeToScene("Menu");
    flow.run(3);
    EXPECT_EQ(activated, std::vector<std::string>{"Menu"});
    EXPECT_FALSE(flow.screen()->gameObject().activeSelf());
}

TEST(LevelKilit, ThreeButtonsShowTheirNumberWhenOpenAndLoadWithoutTheScreen) {
    // The two lists are matched by position: button b1 goes with text t1 and level 1, and so on.
    const Json panel = {{"objects",
                         {{{"name", "Canvas"},
                           {"components", {{{"type", "Canvas"}}}},
                           {"children",
                            {{{"id", "b1"},
                              {"name", "B1"},
                              {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}},
                             {{"id", "b2"},
                              {"name", "B2"},
                              {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}},
                             {{"id", "b3"},
                              {"name", "B3"},
                              {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}},
                             {{"id", "t1"},
                              {"name", "T1"},
                              {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}},
                             {{"id", "t2"},
                              {"name", "T2"},
                              {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}},
                             {{"id", "t3"},
                              {"name", "T3"},
                              {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}}}}},
                          {{"name", "Panel"},
                           {"components",
                            {{{"type", "LevelKilit"},
                              {"kilittexture", "LevelLocked"},
                              {"Leveller", {{{"ref", "b1"}}, {{"ref", "b2"}}, {{"ref", "b3"}}}},
                              {"LevelSayilari", {{{"ref", "t1"}}, {{"ref", "t2"}}, {{"ref", "t3"}}}}}}}}}}};
    FlowWorld flow;
    // Opens level 2 only. Level 1 needs no key, and level 3 has none, so it gets the lock picture
    // and loses its number.
    flow.guarded().setInt("Level2", 1);
    flow.world.scenes().loadDocument(panel, "Panel.json");
    flow.world.step(kFrame);
    auto text = [&](const char* name) { return flow.world.find(name)->getComponent<Text>()->text(); };
    auto sprite = [&](const char* name) { return flow.world.find(name)->getComponent<Image>()->sprite; };
    EXPECT_EQ(text("T1"), "1");
    EXPECT_EQ(text("T2"), "2");
    EXPECT_EQ(text("T3"), "");
    EXPECT_EQ(sprite("B2"), "");
    EXPECT_EQ(sprite("B3"), "LevelLocked");

    auto& kilit = *flow.world.findObjectOfType<LevelKilit>();
    flow.lines.clear();
    // Level3 is one of the three but closed, so it is logged; Level9 lies beyond the buttons and
    // must leave no line.
    kilit.LevelAc("Level3");
    kilit.LevelAc("Level9");
    EXPECT_EQ(flow.lines, std::vector<std::string>{"log LevelKilitli!"});
    kilit.LevelAc("Level2");
    // One frame is enough for the new scene to be active, since no fade stands between the press
    // and the change.
    flow.world.step(kFrame);
    EXPECT_EQ(flow.world.scenes().activeSceneName(), "Level2");
    EXPECT_EQ(flow.screen(), nullptr) << "no loading screen";
}

} // namespace
} // namespace steppe::testing
