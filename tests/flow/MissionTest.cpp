/*
 * Runs the mission panel, the map and the companion against the level's clock. MissionLevel writes
 * the stored choices, builds the scene and steps one frame; the tests then call the behaviours'
 * methods directly and move to absolute times with runUntil. Panels are opened and closed both by
 * these calls and by timers already pending, so many checks are about which of the two comes last.
 */
#include "flow/Mission.h"
#include "flow/Gorev.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace steppe::testing {
namespace {

constexpr double kFrame = 1.0 / 60;

// A level with the mission panel and its text, the map panel, the inventory panel and the companion.
class MissionLevel {
public:
    // Stores are written before the scene starts, as the shop and the options menu would have.
    MissionLevel(Json behaviour, const std::vector<std::string>& plainOnes = {}) {
        // A key counts as chosen when it reads 1.
        for (const std::string& key : plainOnes)
            world.service<StoreService>().plain().setInt(key, 1);
        // Each text names its own language and step: Gorev2Eng holds "Eng2" and Gorev2 holds "2",
        // so one comparison checks both. A behaviour of another type is passed on unchanged.
        Json steps = behaviour;
        for (int k = 1; k <= 10 && steps["type"] == "Mission"; ++k)
            for (const char* suffix : {"", "Eng", "Rus", "Esp", "Arb", "Urdu"})
                steps["Gorev" + std::to_string(k) + suffix] = std::string(suffix) + std::to_string(k);
        // The mission panel starts inactive, but the map and inventory panels start active, so a
        // test that finds them closed knows the behaviour closed them.
        world.scenes().loadDocument(
            {{"objects",
              {{{"name", "Canvas"},
                {"components", {{{"type", "Canvas"}}}},
                {"children",
                 {{{"id", "panel"},
                   {"name", "GorevPanel"},
                   {"active", false},
                   {"components", {{{"type", "RectTransform"}}}},
                   {"children",
                    {{{"id", "text"},
                      {"name", "GorevYazi"},
                      {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}}}}},
                  {{"id", "map"}, {"name", "HaritaPanel"}, {"components", {{{"type", "RectTransform"}}}}},
                  {{"id", "bag"},
                   {"name", "EnvanterPanel"},
                   {"components", {{{"type", "RectTransform"}}}}}}}},
               {{"id", "wolf"}, {"name", "Bozkurt"}},
               {{"name", "Managers"}, {"components", {steps}}}}}},
            "Level3.json");
        // One frame lets start-up finish, so the first text and the panels can be read right after
        // construction.
        world.step(kFrame);
    }

    void runUntil(double t) {
        // t is a time on the level's clock, not a duration, and a t already passed does nothing.
        // The small tolerance keeps a sum of 1/60 steps that ends a hair below t from costing one
        // more frame.
        while (world.time().time < t - 1e-9)
            world.step(kFrame);
    }
    bool shown(const char* name) const {
        // Goes through the object list because World::find does not return inactive objects. The
        // result is false both for a hidden object and for one that is gone; present() tells these
        // apart.
        for (GameObject* o : world.objects())
            if (o->name() == name) return o->activeSelf();
        return false;
    }
    bool present(const char* name) const {
        for (GameObject* o : world.objects())
            if (o->name() == name) return true;
        return false;
    }
    std::string text() {
        // Starts at the Canvas, which is active, and follows the path down, so the text can be
        // read while its panel is hidden.
        return world.find("Canvas")->transform().find("GorevPanel/GorevYazi")->getComponent<Text>()->text();
    }

    World world;
};

const Json kMission = {{"type", "Mission"},
                       {"Bozkurt", {{"ref", "wolf"}}},
                       {"Gorev", {{"ref", "panel"}}},
                       {"GorevText", {{"ref", "text"}}},
                       {"HaritaMenu", {{"ref", "map"}}}};

TEST(Mission, StepsFollowTheFirstLanguageKeyThatReadsOne) {
    struct Case {
        std::vector<std::string> keys;
        const char* first;
    };
    // With two keys set the earlier language wins: English before Rusca, Spanish before Urduca.
    // Turkce gives the same unsuffixed text as no key at all.
    const Case cases[] = {
        {{}, "1"},
        {{"English", "Rusca"}, "Eng1"},
        {{"Rusca"}, "Rus1"},
        {{"Spanish", "Urduca"}, "Esp1"},
        {{"Arapca"}, "Arb1"},
        {{"Urduca"}, "Urdu1"},
        {{"Turkce"}, "1"},
    };
    for (const Case& c : cases) {
        MissionLevel level(kMission, c.keys);
        EXPECT_EQ(level.text(), c.first) << c.first;
    }
    // Read again at each step: a language chosen during play shows from the next one.
    MissionLevel level(kMission);
    level.world.service<StoreService>().plain().setInt("English", 1);
    level.world.findObjectOfType<Mission>()->GelecekGorev();
    EXPECT_EQ(level.text(), "Eng2");
}

TEST(Mission, TheFirstStepOpensAt3AndClosesAt13AndEachNextStepStays10Seconds) {
    MissionLevel level(kMission);
    auto& mission = *level.world.findObjectOfType<Mission>();
    EXPECT_EQ(mission.grvint, 1);
    EXPECT_TRUE(Mission::Acik2) << "the map starts closed";
    level.runUntil(2.9);
    EXPECT_FALSE(level.shown("GorevPanel"));
    level.runUntil(3.05);
    EXPECT_TRUE(level.shown("GorevPanel"));
    level.runUntil(13.05);
    EXPECT_FALSE(level.shown("GorevPanel"));

    std::vector<std::string> texts;
    // The level starts on step 1, so ten calls lead to step 11. There are only ten texts, hence
    // the blank one at the end.
    for (int call = 1; call <= 10; ++call) {
        mission.GelecekGorev();
        texts.push_back(level.text());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9", "10", ""}));
    level.runUntil(20);
    // The ten calls above were made near 13.05 s, so a close counted from them would fall near
    // 23.05 s. The panel must still be open at 29.9 s, because the 10 s count from this call at 20
    // s.
    mission.GelecekGorev();
    EXPECT_EQ(mission.grvint, 12);
    level.runUntil(29.9);
    EXPECT_TRUE(level.shown("GorevPanel")) << "an eleventh call still shows the panel 10 s";
    level.runUntil(30.05);
    EXPECT_FALSE(level.shown("GorevPanel"));
}

TEST(Mission, AStepAdvancedInTheFirstThreeSecondsIsHiddenByThePendingToggle) {
    MissionLevel level(kMission);
    auto& mission = *level.world.findObjectOfType<Mission>();
    level.runUntil(1);
    mission.GelecekGorev();
    EXPECT_TRUE(level.shown("GorevPanel"));
    EXPECT_EQ(level.text(), "2");
    // AcKapat toggles, it does not simply open: the call at 1 s has already shown the panel, so
    // the toggle due at 3 s hides it.
    level.runUntil(3.05);
    EXPECT_FALSE(level.shown("GorevPanel")) << "the AcKapat due at 3 s still runs";
    level.runUntil(10.9);
    // Opened by hand just before 1 + 10 = 11 s, so that the pending Kapat has an open panel to
    // close.
    mission.AcKapat();
    EXPECT_TRUE(level.shown("GorevPanel"));
    level.runUntil(11.05);
    EXPECT_FALSE(level.shown("GorevPanel")) << "Kapat falls 10 s after the call";
}

TEST(Mission, TheMapTogglesOnTheSharedFlag) {
    MissionLevel level(kMission);
    auto& mission = *level.world.findObjectOfType<Mission>();
    // Acik2 is true while the map is closed, so this call opens it and turns the flag to false.
    mission.HaritaAc();
    EXPECT_TRUE(level.shown("HaritaPanel"));
    EXPECT_FALSE(Mission::Acik2);
    mission.HaritaAc();
    EXPECT_FALSE(level.shown("HaritaPanel"));
    // Opens the map once more, so that HaritaKapat has something to close. It must also set the
    // flag back to true, or the next HaritaAc would close a closed map.
    mission.HaritaAc();
    mission.HaritaKapat();
    EXPECT_FALSE(level.shown("HaritaPanel"));
    EXPECT_TRUE(Mission::Acik2);
}

TEST(Companion, ComesOnlyWhenChosenAndGorevRemovesAnUnchosenOne) {
    struct Case {
        const char* what;
        Json behaviour;
        bool chosen;
        bool shown;
        bool presentAfter2s;
    };
    Json mission = kMission;
    Json missionAsks = kMission;
    missionAsks["BozkurtAcik"] = true;
    const Json gorev = {{"type", "Gorev"},
                        {"GorevMenu", {{"ref", "panel"}}},
                        {"HaritaMenu", {{"ref", "map"}}},
                        {"EnvanterMenu", {{"ref", "bag"}}}};
    // The stored key decides. Without it Mission keeps the wolf in the scene but hidden, while
    // Gorev has removed it by 2.1 s. Asking through BozkurtAcik changes nothing for a chosen one.
    const Case cases[] = {
        {"Mission, not chosen", mission, false, false, true},
        {"Mission, chosen", mission, true, true, true},
        {"Mission, chosen and asked for", missionAsks, true, true, true},
        {"Gorev, not chosen", gorev, false, false, false},
        {"Gorev, chosen", gorev, true, true, true},
    };
    for (const Case& c : cases) {
        MissionLevel level(c.behaviour,
                           c.chosen ? std::vector<std::string>{"Bozkurt"} : std::vector<std::string>{});
        EXPECT_EQ(level.shown("Bozkurt"), c.shown) << c.what;
        level.runUntil(2.1);
        EXPECT_EQ(level.present("Bozkurt"), c.presentAfter2s) << c.what;
    }
    MissionLevel level(kMission);
    // A direct call looks at the stored choice too.
    level.world.findObjectOfType<Mission>()->BozkurtActive();
    EXPECT_FALSE(level.shown("Bozkurt")) << "not chosen: nothing";
}

TEST(Gorev, PanelsOpenAndCloseOnTheirOwnFlagsAndTheMissionPanelComesAt1_5Seconds) {
    MissionLevel level({{"type", "Gorev"},
                        {"GorevMenu", {{"ref", "panel"}}},
                        {"HaritaMenu", {{"ref", "map"}}},
                        {"EnvanterMenu", {{"ref", "bag"}}}},
                       {"Bozkurt"});
    auto& gorev = *level.world.findObjectOfType<Gorev>();
    EXPECT_FALSE(level.shown("GorevPanel"));
    EXPECT_FALSE(level.shown("HaritaPanel"));
    EXPECT_FALSE(level.shown("EnvanterPanel"));
    gorev.GorevAc(); // before 1.5 s: the flag turns, the panel is already shut
    EXPECT_TRUE(gorev.Acik);
    level.runUntil(1.55);
    EXPECT_TRUE(level.shown("GorevPanel")) << "GorevGir shows it anyway";
    // The flag was true, so this call takes the opening branch. GorevGir has already shown the
    // panel, so only the flag changes.
    gorev.GorevAc();
    EXPECT_TRUE(level.shown("GorevPanel"));
    EXPECT_FALSE(gorev.Acik);

    gorev.HaritaAc();
    gorev.EnvanterAc();
    EXPECT_TRUE(level.shown("HaritaPanel"));
    EXPECT_TRUE(level.shown("EnvanterPanel"));
    // One panel is closed outright and the other by a second toggle; both have to end up shut.
    gorev.EnvanterKapat();
    gorev.HaritaAc();
    EXPECT_FALSE(level.shown("HaritaPanel"));
    EXPECT_FALSE(level.shown("EnvanterPanel"));
    EXPECT_TRUE(gorev.Acik3);
    level.runUntil(12.05);
    EXPECT_FALSE(level.shown("GorevPanel")) << "closed at 12 s";
    // The timed close sets the flag back as well, so the next GorevAc opens the panel.
    EXPECT_TRUE(gorev.Acik);
}

} // namespace
} // namespace steppe::testing
