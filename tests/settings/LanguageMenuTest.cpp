#include "app/DeviceSetup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Toggle.h"
#include "settings/Dil.h"
#include "tests/settings/OptionsScene.h"
#include "tests/support/RunSteppe.h"

#include <array>

namespace steppe::testing {
namespace {

// Both arrays keep the same language order, yet the code looks entries up by name and does not
// pair them by index.
const std::array<const char*, 6> kKeys{"Turkce", "English", "Arapca", "Rusca", "Spanish", "Urduca"};
const std::array<const char*, 6> kIndicators{"TR", "EN", "AR", "RU", "SP", "UR"};

// The stored key that reads 1, or "" when none or several do.
std::string chosenKey(OptionsScene& menu) {
    std::string chosen;
    for (const char* key : kKeys) {
        int value = menu.plain().getInt(key);
        // A value other than 0 or 1 is reported without leaving the function, since a fatal gtest
        // assertion cannot be used where a string is returned.
        EXPECT_TRUE(value == 0 || value == 1) << key;
        if (value == 1) {
            // A second key at 1 ends the scan at once: with Turkce and Rusca both at 1 the result
            // is "", and Spanish and Urduca are not looked at.
            if (!chosen.empty()) return "";
            chosen = key;
        }
    }
    return chosen;
}

// Collects the active indicators in the order of kIndicators, so comparing the result with a
// one-element list proves that one is on and also that the other five are off.
std::vector<std::string> shownIndicators(OptionsScene& menu) {
    std::vector<std::string> shown;
    for (const char* name : kIndicators)
        if (menu.object(name).activeSelf()) shown.push_back(name);
    return shown;
}

TEST(LanguageMenu, TheFirstStartTakesTheDeviceLanguageAndWritesTheDefaults) {
    struct Case {
        const char* option; // --language
        const char* key;
        int package; // the platform identifier
        const char* indicator;
    };
    // The last row is the fallback: a device language outside the six gets the English key,
    // package 10 and the EN indicator.
    const Case cases[] = {
        {"tr", "Turkce", 37, "TR"},
        {"en", "English", 10, "EN"},
        {"ar", "Arapca", 1, "AR"},
        {"ru", "Rusca", 30, "RU"},
        {"es", "Spanish", 34, "SP"},
        // Urdu devices report the language the platform cannot name.
        {"ur", "Urduca", 42, "UR"},
        {"other", "English", 10, "EN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        OptionsScene menu;
        HeadlessOptions options;
        options.language = c.option;
        // The device language has to be set before load, because load already runs the frame in
        // which the start code picks the language. Set afterwards, it would come too late and each
        // case would start with the scene's default, English.
        setupDevice(*menu.world, options);
        menu.load();
        EXPECT_EQ(chosenKey(menu), c.key);
        EXPECT_EQ(languageId(menu.package()), c.package);
        EXPECT_EQ(shownIndicators(menu), std::vector<std::string>{c.indicator});
        EXPECT_EQ(menu.plain().getInt("DahaOnceAcildi"), 1);
        EXPECT_EQ(menu.plain().getInt("DinamikJoystikAcik"), 1);
        // 0.25 has an exact float representation, so comparing with EXPECT_EQ needs no tolerance.
        EXPECT_EQ(menu.plain().getFloat("Volume"), 0.25f);
        EXPECT_TRUE(menu.component<Toggle>("Toggle").isOn());
        // The defaults come before any other control reads them.
        std::vector<std::string> sets = menu.plainSets();
        // This check must stop the test, because the next line takes begin() + 3, which is valid
        // only when there are three or more entries.
        ASSERT_GE(sets.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(sets.begin(), sets.begin() + 3),
                  (std::vector<std::string>{"DahaOnceAcildi=1", "DinamikJoystikAcik=1", "Volume=0.25"}));
    }
}

TEST(LanguageMenu, ALaterStartKeepsTheStoredChoiceWhateverTheDevice) {
    TempDir dir;
    {
        // The inner scope destroys the first world before the second one opens the same data
        // directory, as a restart of the game would.
        OptionsScene first(SystemLanguage::Russian, dir.path);
        first.load();
        first.component<Dil>("Menu").Arapca();
        first.step();
    }
    // The device now reports Turkish, so Arabic can only come from the keys stored by the first
    // world, not from a new look at the device.
    OptionsScene second(SystemLanguage::Turkish, dir.path);
    second.load();
    EXPECT_EQ(chosenKey(second), "Arapca");
    EXPECT_EQ(second.package(), SystemLanguage::Arabic);
    EXPECT_EQ(shownIndicators(second), std::vector<std::string>{"AR"});
    // rfind with position 0 can match only at the start of the string, so it returns 0 exactly
    // when the entry begins with the key.
    for (const std::string& set : second.plainSets())
        EXPECT_NE(set.rfind("DahaOnceAcildi", 0), 0u) << set << ": the first-start defaults are written once";
}

TEST(LanguageMenu, TheArrowsCycleThroughTheSixLanguagesBothWays) {
    OptionsScene menu(SystemLanguage::Turkish);
    menu.load();
    Dil& dil = menu.component<Dil>("Menu");
    struct Direction {
        void (Dil::*press)();
        std::vector<std::string> keys;
    };
    // Each list starts with the language after the first press and ends with Turkce, the starting
    // point. Six presses therefore close the circle, and the second direction begins from the same
    // state as the first. The cycle differs from the order of kKeys: Sag goes from English to
    // Spanish, not to Arapca.
    const Direction directions[] = {
        {&Dil::Sag, {"English", "Spanish", "Rusca", "Arapca", "Urduca", "Turkce"}},
        {&Dil::Sol, {"Urduca", "Arapca", "Rusca", "Spanish", "English", "Turkce"}},
    };
    for (const Direction& direction : directions) {
        std::vector<std::string> seen;
        for (size_t i = 0; i < direction.keys.size(); ++i) {
            (dil.*direction.press)();
            seen.push_back(chosenKey(menu));
            EXPECT_EQ(shownIndicators(menu).size(), 1u);
        }
        EXPECT_EQ(seen, direction.keys);
    }
    EXPECT_EQ(menu.package(), SystemLanguage::Turkish);
    EXPECT_EQ(shownIndicators(menu), std::vector<std::string>{"TR"});

    // With no key at 1 the arrows do nothing.
    for (const char* key : kKeys)
        menu.plain().setInt(key, 0);
    // Neither arrow has a current language to step from here, so neither may set a key.
    dil.Sag();
    dil.Sol();
    EXPECT_EQ(chosenKey(menu), "");
}

TEST(LanguageMenu, ChoosingALanguageMovesTheIndicatorAndTheTextsFollowOnTheirNextShowing) {
    OptionsScene menu(SystemLanguage::Spanish);
    menu.load();
    EXPECT_EQ(menu.text("LanguageLabel"), "Idioma");
    EXPECT_EQ(menu.text("VolumeLabel"), "Volumen");

    menu.component<Dil>("Menu").Turkce();
    EXPECT_EQ(shownIndicators(menu), std::vector<std::string>{"TR"});
    EXPECT_FALSE(menu.object("SP").activeSelf());
    // The package's labels follow at once; the game's own texts when their panel shows again.
    EXPECT_EQ(menu.text("VolumeLabel"), "Ses Düzeyi");
    EXPECT_EQ(menu.text("LanguageLabel"), "Idioma");
    GameObject& panel = menu.object("OptionsPanel");
    // Hiding and showing the panel is what makes the game's own texts look at the stored keys
    // again; a change of key alone leaves them as they are.
    panel.setActive(false);
    panel.setActive(true);
    EXPECT_EQ(menu.text("LanguageLabel"), "Dil");
    EXPECT_EQ(menu.text("CloseLabel"), "Kapat");
}

TEST(LanguageMenu, TheGameTextsTakeTheFirstKeyOfTheirOrderAndNeverReadTurkce) {
    struct Case {
        std::vector<const char*> keysAtOne;
        const char* shown;
    };
    // Each pair shows which key wins when two are at 1: English before Rusca, Spanish before
    // Urduca, Arapca before Urduca. Turkce beside Rusca gives the Russian text, so Turkce is not
    // consulted, and Turkish appears only when none of the other keys is set.
    const Case cases[] = {
        {{"English", "Rusca"}, "Language"}, {{"Urduca", "Spanish"}, "Idioma"},
        {{"Arapca", "Urduca"}, "اللغة"},    {{"Urduca"}, "زبان"},
        {{"Turkce", "Rusca"}, "Язык"},      {{}, "Dil"},
    };
    for (const Case& c : cases) {
        OptionsScene menu;
        menu.load();
        // The first start has already put one key at 1, so all six are cleared before the case
        // sets its own; otherwise that key would compete with them.
        for (const char* key : kKeys)
            menu.plain().setInt(key, 0);
        for (const char* key : c.keysAtOne)
            menu.plain().setInt(key, 1);
        GameObject& panel = menu.object("OptionsPanel");
        panel.setActive(false);
        panel.setActive(true);
        EXPECT_EQ(menu.text("LanguageLabel"), c.shown) << c.shown;
    }
}

// The drop-down and the language buttons are two ways to one choice: whichever the player uses, both show it,
// the key is stored and the game's own texts follow.
TEST(LanguageMenu, TheDropDownAndTheButtonsAlwaysShowTheSameLanguage) {
    OptionsScene menu(SystemLanguage::Russian);
    menu.load();
    Dropdown& dropdown = menu.component<Dropdown>("LanguageDropdown");
    EXPECT_EQ(dropdown.options,
              (std::vector<std::string>{"Türkçe", "English", "العربية", "Русский", "Español", "اردو"}));
    EXPECT_EQ(dropdown.value(), 3) << "the package's current language is selected";
    EXPECT_EQ(menu.text("LanguageCaption"), "Русский");

    // The drop-down: the buttons' indicator, the stored key and the game's own texts follow it.
    dropdown.setValue(4);
    EXPECT_EQ(menu.package(), SystemLanguage::Spanish);
    EXPECT_EQ(menu.text("VolumeLabel"), "Volumen");
    EXPECT_EQ(chosenKey(menu), "Spanish");
    EXPECT_EQ(shownIndicators(menu), std::vector<std::string>{"SP"});
    GameObject& panel = menu.object("OptionsPanel");
    panel.setActive(false);
    panel.setActive(true);
    EXPECT_EQ(menu.text("LanguageLabel"), "Idioma");

    // The buttons and the arrows: the drop-down follows, and a choice is stored once, not again by its echo.
    Dil& dil = menu.component<Dil>("Menu");
    menu.lines.clear();
    dil.Urduca();
    EXPECT_EQ(dropdown.value(), 5);
    EXPECT_EQ(menu.text("LanguageCaption"), "اردو");
    EXPECT_EQ(menu.plainSets().size(), 6u);
    dil.Sag();
    EXPECT_EQ(dropdown.value(), 0);
    EXPECT_EQ(menu.text("LanguageCaption"), "Türkçe");
    EXPECT_EQ(shownIndicators(menu), std::vector<std::string>{"TR"});

    // A change made while the panel was hidden is taken up when it shows again.
    panel.setActive(false);
    dropdown.setValue(1);
    panel.setActive(true);
    EXPECT_EQ(chosenKey(menu), "English");
    EXPECT_EQ(shownIndicators(menu), std::vector<std::string>{"EN"});
}

TEST(LanguageMenu, TheJoystickOptionFollowsItsToggle) {
    OptionsScene menu;
    menu.load();
    Toggle& toggle = menu.component<Toggle>("Toggle");
    Dil& dil = menu.component<Dil>("Menu");
    // The first start left the toggle on, so this is a real change and its handler writes the 0
    // checked next.
    toggle.setIsOn(false);
    EXPECT_EQ(menu.plain().getInt("DinamikJoystikAcik"), 0);
    // Switching off writes 0, then flips the toggle, whose change writes the key from its new state.
    dil.DinamikJoystikKapali();
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(menu.plain().getInt("DinamikJoystikAcik"), 1);

    // A later start mirrors a stored 0 on the toggle.
    menu.plain().setInt("DinamikJoystikAcik", 0);
    menu.load();
    EXPECT_FALSE(menu.component<Toggle>("Toggle").isOn());
    EXPECT_EQ(menu.plain().getInt("DinamikJoystikAcik"), 0);
}

} // namespace
} // namespace steppe::testing
