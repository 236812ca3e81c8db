/*
 * Pauses and resumes worlds loaded from temporary scene files and checks the time scale, the
 * button's picture and what the listeners heard. load writes the JSON made by pauseButton and ear,
 * loads it and steps one frame before the test acts. A press runs the button's onClick, which
 * calls TogglePause on PauseButton; the Pause service then changes the time scale and calls
 * OnPause on its listeners, and PauseEar records each call in heard. The status is shared between
 * worlds, so it is set back to running before and after each test.
 */
#include "platform/pause/Pause.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/pause/PauseButton.h"
#include "platform/pause/PauseListener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdlib.h>

namespace steppe {

// Hears the pause event while enabled, as the game's pause menus do; may hide another listener's object.
class PauseEar : public Component, public PauseListener {
public:
    std::vector<bool> heard;
    ObjectRef hideOnPause;

    // Joining on enable and leaving on disable is what keeps an inactive object from hearing a
    // pause.
    void OnEnable() override { world().service<Pause>().addListener(*this); }
    void OnDisable() override { world().service<Pause>().removeListener(*this); }
    void OnPause(bool paused) override {
        heard.push_back(paused);
        // Hiding the other object disables its PauseEar, which leaves the listener list while
        // Pause is still going through it.
        if (paused && hideOnPause) hideOnPause->setActive(false);
    }
    static void describe(Describe<PauseEar>& d) { d.field("hideOnPause", &PauseEar::hideOnPause); }
};
STEPPE_COMPONENT(PauseEar)

namespace {

using Json = nlohmann::ordered_json;

class PauseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The paused status outlives worlds; every test starts running.
        world_.service<Pause>().setStatus(false);
        // Added after the reset above, so timeScales_ holds only the changes made by the test
        // itself.
        world_.trace().addListener([this](const Trace::Line& line) {
            if (line["kind"] == "timescale") timeScales_.push_back(line["value"]);
        });
    }
    void TearDown() override {
        world_.service<Pause>().setStatus(false);
        std::error_code error;
        // The error code form does not throw, so a folder that cannot be removed does not fail the
        // test.
        std::filesystem::remove_all(dir_, error);
    }
    void load(Json objects) {
        std::error_code error;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, error);
        // mkdtemp writes the final name over the six X's, so the pattern must be a local string
        // that can be changed.
        std::string pattern = (std::filesystem::temp_directory_path() / "steppe-pause-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        std::ofstream(dir_ / "Level.json") << Json{{"objects", std::move(objects)}}.dump();
        world_.scenes().loadNow((dir_ / "Level.json").string());
        world_.step(1.0 / 60);
    }
    static Json pauseButton(bool useEvent) {
        // The click finds its target by this id, so the button calls the PauseButton on its own
        // object.
        return {{"id", "pause"},
                {"name", "PauseButton"},
                {"components",
                 {{{"type", "Image"}, {"sprite", "pause"}},
                  {{"type", "PauseButton"},
                   {"pausedSprite", "play"},
                   {"runningSprite", "pause"},
                   {"useEvent", useEvent}},
                  {{"type", "Button"},
                   {"onClick",
                    {{{"target", "pause"}, {"component", "PauseButton"}, {"method", "TogglePause"}}}}}}}};
    }
    static Json ear(const std::string& name, Json fields = Json::object()) {
        Json component{{"type", "PauseEar"}};
        // The extra fields are merged into the component, so a test can add hideOnPause without
        // repeating the type.
        component.update(fields);
        return {{"id", name}, {"name", name}, {"components", {component}}};
    }
    // Inactive ones too, which finds do not see.
    PauseEar& earOf(const std::string& name) {
        for (GameObject* object : world_.objects())
            if (object->name() == name) return *object->getComponent<PauseEar>();
        throw std::logic_error("no " + name);
    }
    Button& button() { return *world_.find("PauseButton")->getComponent<Button>(); }
    const std::string& picture() { return world_.find("PauseButton")->getComponent<Image>()->sprite; }

    World world_;
    std::filesystem::path dir_;
    std::vector<double> timeScales_;
};

TEST_F(PauseTest, TheButtonStopsTimeAndEveryListenerHearsIt) {
    load({pauseButton(true), ear("PauseMenu"), ear("GameOver")});
    ASSERT_TRUE(button().press());
    EXPECT_TRUE(Pause::isPaused());
    EXPECT_EQ(world_.time().timeScale, 0);
    EXPECT_EQ(picture(), "play");
    EXPECT_EQ(earOf("PauseMenu").heard, std::vector<bool>{true});
    EXPECT_EQ(earOf("GameOver").heard, std::vector<bool>{true});

    world_.step(1.0 / 60);
    ASSERT_TRUE(button().press());
    EXPECT_FALSE(Pause::isPaused());
    EXPECT_EQ(picture(), "pause");
    EXPECT_EQ(earOf("PauseMenu").heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(earOf("GameOver").heard, (std::vector<bool>{true, false}));
    // Only changes are recorded: 0 for the pause and 1 for the resume.
    EXPECT_EQ(timeScales_, (std::vector<double>{0, 1}));

    // A resume action sets the status directly; running again still tells the listeners.
    world_.service<Pause>().setStatus(false);
    // Setting running while already running gives the listeners a third call but no new time scale
    // line, since the scale is already 1.
    EXPECT_EQ(earOf("PauseMenu").heard.back(), false);
    EXPECT_EQ(earOf("PauseMenu").heard.size(), 3u);
    EXPECT_EQ(timeScales_.size(), 2u);
}

TEST_F(PauseTest, OnlyEnabledListenersHearAndTheEventOptionCanSilenceThem) {
    load(
        {pauseButton(true), ear("Hider", {{"hideOnPause", {{"ref", "Hidden"}}}}), ear("Hidden"), ear("Off")});
    world_.find("Off")->setActive(false);
    // Hider comes before Hidden in the scene and so hears the pause first. By Hidden's turn its
    // object is inactive and it must be passed over.
    world_.service<Pause>().toggle();
    EXPECT_EQ(earOf("Hider").heard, std::vector<bool>{true});
    // Hidden by the first listener before its turn came.
    EXPECT_TRUE(earOf("Hidden").heard.empty());
    EXPECT_TRUE(earOf("Off").heard.empty());

    GameObject& buttonObject = *world_.find("PauseButton");
    buttonObject.getComponent<PauseButton>()->useEvent = false;
    // Switched off and on after the change, so that PauseButton is enabled afresh with useEvent
    // false.
    buttonObject.setActive(false);
    buttonObject.setActive(true);
    // Without the event the pause still ends in full: time runs and the picture changes, while
    // Hider keeps its single entry.
    world_.service<Pause>().toggle();
    EXPECT_EQ(world_.time().timeScale, 1);
    EXPECT_EQ(picture(), "pause");
    EXPECT_EQ(earOf("Hider").heard, std::vector<bool>{true});
}

} // namespace
} // namespace steppe
