/*
 * Checks the options other than language: quality, volume, camera sensitivity, the click sound and
 * a button that presses itself. The first three follow one pattern, in which a start applies the
 * stored value or a default, a control changes it, and a second load in the same world shows what
 * was kept. Tests clear the collected trace lines before the step they measure, so that only its
 * writes, logs or sounds are counted. Two tests replace the Options scene with a small document of
 * their own to control which components are present.
 */
#include "platform/combatkit/CameraStateList.h"
#include "platform/media/AudioSource.h"
#include "platform/media/QualitySettings.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "tests/settings/OptionsScene.h"

#include <optional>

namespace steppe::testing {
namespace {

TEST(QualityOption, TheStoredLevelOrTheDeviceMemoryDecidesAtStart) {
    struct Case {
        const char* name;
        int memoryMb;
        std::optional<int> stored;
        int level;
        float scale;
        int storedAfter; // 0: absent
        bool writes;     // the key is written: a first start on a big device, or a drop-down that moved
    };
    // The stored number is the level plus one, so stored 1 means level 0 and stored 6 means level
    // 5; this leaves 0 free for an absent key. Without a key, more than 6000 MB selects level 5
    // and writes 6, while exactly 6000 keeps level 2. Stored 3 is that same level 2, so the
    // drop-down does not move and nothing is written. Only the two lowest levels reduce the scale,
    // to 0.5 and 0.75.
    const Case cases[] = {
        {"a first start with memory to spare", 8000, std::nullopt, 5, 1, 6, true},
        {"a first start on 6001 MB", 6001, std::nullopt, 5, 1, 6, true},
        {"a first start on 6000 MB keeps the engine's level", 6000, std::nullopt, 2, 1, 0, false},
        {"stored 1", 8000, 1, 0, 0.5f, 1, true},
        {"stored 2", 8000, 2, 1, 0.75f, 2, true},
        {"stored 3", 2000, 3, 2, 1, 3, false},
        {"stored 6", 2000, 6, 5, 1, 6, true},
        {"stored 9 changes nothing", 8000, 9, 2, 1, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionsScene menu(SystemLanguage::English, {}, c.memoryMb);
        if (c.stored) menu.plain().setInt("QualityLevel", *c.stored);
        // Storing the case's value above is itself traced as a set; without this it would be
        // counted as a write by the start.
        menu.lines.clear();
        menu.load();
        QualitySettings& quality = menu.world->service<QualitySettings>();
        EXPECT_EQ(quality.level(), c.level);
        EXPECT_EQ(menu.component<Dropdown>("QualityDropdown").value(), c.level);
        EXPECT_EQ(quality.resolutionScale(), c.scale);
        EXPECT_EQ(menu.plain().exists("QualityLevel"), c.storedAfter != 0);
        EXPECT_EQ(menu.plain().getInt("QualityLevel"), c.storedAfter);
        bool writes = false;
        for (const std::string& set : menu.plainSets())
            writes = writes || set.rfind("QualityLevel=", 0) == 0;
        EXPECT_EQ(writes, c.writes);
    }
}

TEST(QualityOption, ThePlayersChoiceIsStoredAndItsScaleWaitsForTheNextStart) {
    OptionsScene menu(SystemLanguage::English, {}, 8000);
    menu.load();
    QualitySettings& quality = menu.world->service<QualitySettings>();
    menu.lines.clear();
    // Picking entry 0 stores 0 + 1 = 1, and the log carries that same number. The level changes at
    // once, but the scale stays at 1 until the next load.
    menu.component<Dropdown>("QualityDropdown").setValue(0);
    EXPECT_EQ(quality.level(), 0);
    EXPECT_EQ(menu.plain().getInt("QualityLevel"), 1);
    EXPECT_EQ(quality.resolutionScale(), 1);
    std::vector<std::string> logged;
    for (auto& line : menu.ofKind("log"))
        logged.push_back(line["text"]);
    EXPECT_EQ(logged, std::vector<std::string>{"1"});

    // Loading again in the same world stands for a later start: the stored 1 now brings level 0
    // together with its scale of 0.5.
    menu.load();
    EXPECT_EQ(quality.level(), 0);
    EXPECT_EQ(quality.resolutionScale(), 0.5f);
    EXPECT_EQ(menu.component<Dropdown>("QualityDropdown").value(), 0);
}

TEST(VolumeOption, TheStoredVolumeReachesTheSourceAndTheSliderAndEveryChangeIsStored) {
    OptionsScene menu;
    menu.load();
    AudioSource& music = menu.component<AudioSource>("Music");
    Slider& slider = menu.component<Slider>("VolumeSlider");
    EXPECT_EQ(music.volume, 0.25f);
    EXPECT_EQ(slider.value(), 0.25f);
    slider.setValue(0.6f);
    EXPECT_EQ(music.volume, 0.6f);
    EXPECT_EQ(menu.plain().getFloat("Volume"), 0.6f);
    // The component is looked up afresh after this load, so the volume checked is the one the new
    // start took from the store.
    menu.load();
    EXPECT_EQ(menu.component<AudioSource>("Music").volume, 0.6f);
}

TEST(VolumeOption, AVolumeBeforeAnyFirstStartReadsAndWritesNothingButZero) {
    OptionsScene menu;
    // This scene has a Volume component but not the menu that writes the first-start defaults, so
    // 0.25 is never stored. The absent key reads as 0, the source goes silent, and that zero is
    // the single write.
    menu.world->scenes().loadDocument(
        {{"objects",
          {{{"id", "music"}, {"name", "Music"}, {"components", {{{"type", "AudioSource"}}}}},
           {{"name", "Settings"}, {"components", {{{"type", "Volume"}, {"As", {{"ref", "music"}}}}}}}}}},
        "Level.json");
    menu.step();
    EXPECT_EQ(menu.component<AudioSource>("Music").volume, 0.0f);
    EXPECT_EQ(menu.plainSets(), std::vector<std::string>{"Volume=0.0"});
}

TEST(CameraSensitivityOption, TheSliderTunesTheCameraStatesShowsItsValueAndIsSavedAtOnce) {
    OptionsScene menu;
    menu.load();
    CameraStateList& states = menu.component<CameraStateList>("CameraStates");
    // Reads the states anew at each call, so the same lambda serves before and after the slider
    // moves.
    auto sensitivities = [&] {
        std::vector<std::pair<float, float>> all;
        for (const CameraState& state : states.states)
            all.emplace_back(state.horizontalSensitivity, state.verticalSensitivity);
        return all;
    };
    EXPECT_EQ(menu.plain().getInt("SensitivityOpened"), 1);
    EXPECT_EQ(menu.plain().getFloat("CameraSensitivity"), 4);
    EXPECT_EQ(menu.text("SensitivityValue"), "4");
    // States 0 and 4 take the slider's value and states 2, 5 and 6 a sixth of it, while 1 and 3
    // keep their own 7, 8 and 9, 10. At 4 the sixth is about 0.667; at 3 it is exactly 0.5.
    const float sixth = 4.0f / 6;
    EXPECT_EQ(sensitivities(),
              (std::vector<std::pair<float, float>>{
                  {4, 4}, {7, 8}, {sixth, sixth}, {9, 10}, {4, 4}, {sixth, sixth}, {sixth, sixth}}));

    menu.lines.clear();
    menu.component<Slider>("SensitivitySlider").setValue(3);
    EXPECT_EQ(sensitivities(),
              (std::vector<std::pair<float, float>>{
                  {3, 3}, {7, 8}, {0.5f, 0.5f}, {9, 10}, {3, 3}, {0.5f, 0.5f}, {0.5f, 0.5f}}));
    EXPECT_EQ(menu.text("SensitivityValue"), "3");
    EXPECT_EQ(menu.plain().getFloat("CameraSensitivity"), 3);
    // Setting a key and saving the store are separate trace operations, so the stored value
    // checked above would not show that a save took place.
    bool saved = false;
    for (auto& line : menu.ofKind("store"))
        saved = saved || line["op"] == "save";
    EXPECT_TRUE(saved) << "a change is saved at once";

    // A fraction shows that the label prints decimals only when needed: 3 appears as "3", and this
    // as "2.5".
    menu.component<Slider>("SensitivitySlider").setValue(2.5f);
    EXPECT_EQ(menu.text("SensitivityValue"), "2.5");
    menu.load();
    EXPECT_EQ(menu.text("SensitivityValue"), "2.5") << "a later start keeps the player's value";
    EXPECT_EQ(menu.component<CameraStateList>("CameraStates").states[0].horizontalSensitivity, 2.5f);
}

TEST(ButtonSound, EveryClickPlaysTheSoundOnce) {
    OptionsScene menu;
    menu.load();
    menu.lines.clear();
    UiSystem& ui = menu.world->service<UiSystem>();
    // The same button is clicked twice on purpose: the second click chooses a language that is
    // already chosen, and it must still sound.
    ui.click(menu.object("DilRussian"));
    ui.click(menu.object("DilRussian"));
    ui.click(menu.object("SagButton"));
    std::vector<std::string> sounds;
    for (auto& line : menu.ofKind("sound"))
        sounds.push_back(std::string(line["object"]) + " " + std::string(line["clip"]));
    EXPECT_EQ(sounds, (std::vector<std::string>{"DilRussian Click", "DilRussian Click", "SagButton Click"}));
}

TEST(ButtonBas, TheButtonPressesItselfOneSecondInAfterTheHeroEquipsHisFirstItem) {
    struct Case {
        const char* name;
        bool active;
        bool interactable;
        bool hero;
        bool clicked;
    };
    // Only the button's own state decides whether the click comes; the hero row shows that a
    // missing hero does not hold it back.
    const Case cases[] = {
        {"a button that takes presses", true, true, true, true},
        {"no hero: the press still happens", true, true, false, true},
        {"an inactive button", false, true, true, false},
        {"a button that takes no presses", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionsScene scene;
        // The presser finds its button through the id "bas", and the button sits under a Canvas.
        // The active and interactable flags come from the case.
        Json objects = {
            {{"name", "Canvas"},
             {"components", {{{"type", "Canvas"}}}},
             {"children",
              {{{"id", "bas"},
                {"name", "Bas"},
                {"active", c.active},
                {"components",
                 {{{"type", "RectTransform"}}, {{"type", "Button"}, {"interactable", c.interactable}}}}}}}},
            {{"name", "Presser"}, {"components", {{{"type", "ButtonBas"}, {"Bas", {{"ref", "bas"}}}}}}}};
        // The hero starts with items 0 and 3, yet just one equip, that of item 0, is expected
        // below.
        if (c.hero)
            objects.push_back({{"name", "Karakter"},
                               {"tag", "Player"},
                               {"components",
                                {{{"type", "ItemManager"}, {"startItems", {0, 3}}},
                                 {{"type", "Rider"}},
                                 {{"type", "Figher"},
                                  {"attack1", "HeroAttack1"},
                                  {"attack2", "HeroAttack2"},
                                  {"attack3", "HeroAttack3"},
                                  {"attack4", "HeroAttack4"},
                                  {"attackArrow", "HeroShoot"},
                                  {"attack", "HeroAttack1"}}}}});
        scene.world->scenes().loadDocument({{"objects", objects}}, "Level.json");
        // 59 frames are about 0.983 seconds, just short of the press. The two further frames below
        // reach 61, about 1.017 seconds, so the press has to fall within that narrow window.
        scene.step(59);
        EXPECT_TRUE(scene.ofKind("click").empty());
        scene.step(2);
        std::vector<Trace::Line> clicks = scene.ofKind("click");
        // The count is asserted before clicks[0] is read, which would be out of range on an empty
        // list. It also rules out a second press.
        ASSERT_EQ(clicks.size(), c.clicked ? 1u : 0u);
        if (c.clicked) {
            EXPECT_EQ(clicks[0]["object"], "Bas");
            // The tolerance of one and a half frames, 0.025 seconds, allows for a press that lands
            // on the frame next to the full second.
            EXPECT_NEAR(clicks[0]["t"].get<double>(), 1.0, 1.5 / 60);
        }
        std::vector<Trace::Line> equips;
        for (auto& line : scene.ofKind("item"))
            if (line["op"] == "equip") equips.push_back(line);
        ASSERT_EQ(equips.size(), c.hero ? 1u : 0u);
        if (c.hero) {
            EXPECT_EQ(equips[0]["id"], 0);
        }
    }
}

} // namespace
} // namespace steppe::testing
