/*
 * Drives the action bar of a level through its three jobs: showing the recharge of a selected
 * special attack, drawing health and experience, and ending the level with a menu. level() wires
 * the hero's health event to CanBari::BarUpdate, so a call to changeHealth() redraws the bars and
 * may schedule an ending. The experience count and the mount flag are static, so they are set
 * after CombatWorld has reset them and before the call that reads them. Timed checks sit just
 * before and just after the expected moment.
 */
#include "CombatFixture.h"

#include "combat/CanBari.h"
#include "core/MoneyManager.h"
#include "equipment/Silah.h"
#include "platform/animation/Animator.h"
#include "platform/combatkit/HeroController.h"
#include "platform/combatkit/MeleeInput.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/Button.h"

#include <gmock/gmock.h>

namespace steppe::test {
namespace {

// The id and the name are the same string, so references in the scene and lookups in the tests use
// one spelling.
Json widget(const std::string& id, const std::string& type, bool active = true) {
    return {{"id", id},
            {"name", id},
            {"active", active},
            {"components", {{{"type", "RectTransform"}}, {{"type", type}}}}};
}

// A level's action bar: the hero's health drives it through the controller's health-change event.
Json level(const Json& barFields = Json::object()) {
    // With a base of 3, an experience of 1 draws a third of the bar and 3 fills it.
    Json bar = {{"type", "CanBari"},
                {"canbar", {{"ref", "HealthBar"}}},
                {"exbar", {{"ref", "ExpBar"}}},
                {"experienceBase", 3},
                {"OverMenu", {{"ref", "OverMenu"}}},
                {"LevelMenu", {{"ref", "LevelMenu"}}},
                {"EnemyHealth", {{"ref", "EnemyHealth"}}}};
    // Fields passed by a test replace the defaults above, for example experienceBase, or add to
    // them, for example UseLevelSystem.
    bar.update(barFields);
    Json heroObject = {
        {"name", "Karakter"},
        {"tag", "Player"},
        {"components",
         {{{"type", "HeroController"},
           {"health", 100},
           {"maxHealth", 100},
           {"onHealthChanged", {{{"target", "Bar"}, {"component", "CanBari"}, {"method", "BarUpdate"}}}}},
          {{"type", "MeleeInput"}}}}};
    return {{"objects",
             {heroObject,
              {{"id", "Bar"}, {"name", "Bar"}, {"components", {bar}}},
              {{"name", "Money"}, {"components", {{{"type", "MoneyManager"}}}}},
              widget("HealthBar", "Image"),
              widget("ExpBar", "Image"),
              widget("EnemyHealth", "Image"),
              widget("OverMenu", "Image", false),
              widget("LevelMenu", "Image", false),
              attackButton("Saldir2"),
              attackButton("Saldir3"),
              attackButton("Saldir4")}}};
}

struct SelectionCase {
    const char* what;
    const char* select;
    bool mounted;
    const char* held; // the button showing its recharge, or none
};

// Selecting and attacking are two steps: a Saldiri method sets a flag, and Saldirma() uses it up
// and starts the recharge display. On horseback Saldirma() leaves both the flag and the buttons as
// they were.
TEST(CanBari, SelectedSpecialButtonShowsItsRechargeFor499Seconds) {
    std::vector<SelectionCase> cases = {
        {"special 3", "Saldiri3", false, "Saldir3"},
        {"special 2", "Saldiri2", false, "Saldir2"},
        {"the basic attack has no display", "Saldiri1", false, nullptr},
        {"nothing changes on horseback", "Saldiri4", true, nullptr},
    };
    for (const SelectionCase& c : cases) {
        CombatWorld w;
        w.load(level());
        w.frames(1);
        Silah::Mount = c.mounted;
        auto& bar = w.component<CanBari>("Bar");
        // Looks the method up by name through the type information, so the table can hold the
        // selection as a string.
        callMethod(bar, *bar.typeInfo().method(c.select), {});
        bar.Saldirma();
        bool anySelected = bar.Saldirim1 || bar.Saldirim2 || bar.Saldirim3 || bar.Saldirim4;
        EXPECT_EQ(anySelected, c.mounted) << c.what << ": the selection is used up on foot";
        // The animator needs a frame to act on its trigger before the state name can be compared.
        w.frames(1);
        for (const char* name : {"Saldir2", "Saldir3", "Saldir4"}) {
            auto& button = w.component<Button>(name);
            bool held = c.held && std::string(name) == c.held;
            EXPECT_EQ(button.interactable, !held) << c.what << ": " << name;
            EXPECT_EQ(button.animator->currentStateName(), held ? "Pressed" : "Normal")
                << c.what << ": " << name;
        }
        if (!c.held) continue;
        auto& button = w.component<Button>(c.held);
        // Steps are whole frames: 4.96 s takes 298, which with the one above makes 299, or 4.983
        // s. The next 0.02 s takes two more and ends at 5.017 s, so the release at 4.99 s falls
        // between the two checks.
        w.seconds(4.96); // 4.98 s after the press
        EXPECT_FALSE(button.interactable) << c.what;
        w.seconds(0.02);
        EXPECT_TRUE(button.interactable) << c.what;
        w.frames(1);
        EXPECT_EQ(button.animator->currentStateName(), "Normal") << c.what;
    }
}

struct EndCase {
    const char* what;
    float healthChange; // through the controller, which runs BarUpdate
    float experience;   // set before the redraw
    bool useLevelSystem;
    float drawnExperience;
    bool gameOver;
    bool levelComplete;
};

// Each row sets the experience, changes the health once and follows what comes of it: bars at
// once, removed objects a frame later, menu and rewards after two seconds.
TEST(CanBari, EndsTheLevelTwoSecondsAfterTheHeroFallsOrTheExperienceBarFills) {
    std::vector<EndCase> cases = {
        {"the hero falls", -100, 0, true, 0, true, false},
        {"the last kill fills the bar", -10, 3, true, 1, false, true},
        {"a count above the base draws more than full, then clamps", -10, 3.6f, true, 1.2f, false, true},
        {"both at once: the game-over menu, scheduled first, wins", -100, 3, true, 1, true, false},
        {"without the level system the bar only fills", -10, 3, false, 1, false, false},
        {"a wound alone changes nothing", -10, 1, true, 1.0f / 3, false, false},
    };
    for (const EndCase& c : cases) {
        CombatWorld w;
        // The label gives the scene its name, and completing "Level1" is what makes "Level2" the
        // key to unlock.
        w.load(level({{"UseLevelSystem", c.useLevelSystem}}), "Level1.json");
        w.frames(1);
        auto& bar = w.component<CanBari>("Bar");
        auto& money = w.component<MoneyManager>("Money");
        auto& health = w.component<Image>("HealthBar");
        auto& experience = w.component<Image>("ExpBar");
        // Has to come before changeHealth(), whose event runs the redraw that reads it.
        CanBari::experience = c.experience;
        w.component<HeroController>("Karakter").changeHealth(c.healthChange);
        bool fallen = c.healthChange <= -100;
        // A fall removes the health bar, so its scale is compared just for the wounds: 90 of 100
        // gives 0.9.
        if (!fallen) {
            EXPECT_FLOAT_EQ(health.transform().localScale().x, 0.9f) << c.what;
        }
        // The bar is drawn before the count is limited. With 3.6 the scale becomes 3.6 / 3 = 1.2,
        // and afterwards the count is no more than 3.
        EXPECT_FLOAT_EQ(experience.transform().localScale().x, c.drawnExperience) << c.what;
        EXPECT_LE(CanBari::experience, 3) << c.what;
        w.frames(1);
        EXPECT_EQ(w.world.find("HealthBar") == nullptr, fallen) << c.what << ": the health bar goes at once";
        // Not the same as a menu coming up: with the level system off, a full experience bar still
        // removes the enemy's health bar although no menu follows.
        bool ending = fallen || c.experience >= 3;
        EXPECT_EQ(w.world.find("EnemyHealth") == nullptr, ending) << c.what;
        // Together with the frame above this reaches about 1.92 s, short of the two seconds; the
        // 0.2 s after it pass them.
        w.seconds(1.9);
        EXPECT_FALSE(w.object("Bar").getComponent<CanBari>()->died) << c.what;
        w.seconds(0.2);
        EXPECT_EQ(w.world.find("OverMenu") != nullptr, c.gameOver) << c.what;
        EXPECT_EQ(w.world.find("LevelMenu") != nullptr, c.levelComplete) << c.what;
        // Either menu stops game time and turns the melee input off. The unlock and the one gold
        // belong to completion alone, so the row where both endings fall due expects neither.
        bool menu = c.gameOver || c.levelComplete;
        EXPECT_EQ(bar.died, menu) << c.what;
        EXPECT_EQ(w.world.time().timeScale, menu ? 0 : 1) << c.what;
        EXPECT_EQ(w.component<MeleeInput>("Karakter").isOn(), !menu) << c.what;
        auto& plain = w.world.service<StoreService>().plain();
        EXPECT_EQ(plain.getInt("Level2"), c.levelComplete ? 1 : 0) << c.what;
        EXPECT_EQ(static_cast<int>(money.currentGold), c.levelComplete ? 1 : 0) << c.what;
    }
}

TEST(CanBari, OnceTheHealthBarIsGoneRedrawsDoNothing) {
    CombatWorld w;
    w.load(level(), "Level1.json");
    w.frames(1);
    auto& bar = w.component<CanBari>("Bar");
    w.component<HeroController>("Karakter").changeHealth(-100);
    // The fall has already drawn 0 / 3 and sent the health bar away, so this call must leave the
    // scale at 0.
    bar.ExpFulle();
    auto& experience = w.component<Image>("ExpBar");
    EXPECT_FLOAT_EQ(experience.transform().localScale().x, 0) << "not redrawn";
    // seconds() counts unscaled time, so the wait still ends after the menu has set the time scale
    // to 0. The menu was scheduled by the fall and comes up without the health bar.
    w.seconds(3);
    EXPECT_NE(w.world.find("OverMenu"), nullptr);
    EXPECT_EQ(w.world.service<StoreService>().plain().getInt("Level2"), 0);
}

struct UnlockCase {
    const char* scene;
    const char* key; // written with 1 in the plain store, or none
};

// Calls LevelAtla() directly, without the two-second wait. The step from "Level9" to "Level10"
// shows that the number is raised as a whole, "Level61" is the end of the range, and a scene name
// without a number unlocks nothing.
TEST(CanBari, LevelCompleteUnlocksTheNextLevelInThePlainStore) {
    std::vector<UnlockCase> cases = {
        {"Level1", "Level2"}, {"Level9", "Level10"}, {"Level60", "Level61"},
        {"Menu", nullptr},    {"Level61", nullptr},
    };
    for (const UnlockCase& c : cases) {
        CombatWorld w;
        std::vector<std::string> writes;
        // Gathers the writes to either store except the money, which completing a level changes
        // too. Comparing the full list then also rules out stray or repeated writes.
        w.world.trace().addListener([&](const Trace::Line& line) {
            if (line["kind"] == "store" && line["op"] == "set" && line["key"] != "CurrentMoney")
                writes.push_back(line["store"].get<std::string>() + " " + line["key"].get<std::string>() +
                                 "=" + line["value"].dump());
        });
        w.load(level(), std::string(c.scene) + ".json");
        w.frames(1);
        w.component<CanBari>("Bar").LevelAtla();
        std::vector<std::string> expected;
        if (c.key) expected.push_back(std::string("plain ") + c.key + "=1");
        EXPECT_EQ(writes, expected) << c.scene;
        // The level lock reads it through the guarded store, which has held other keys (the money) but
        // never this one.
        if (c.key) {
            EXPECT_EQ(w.world.service<StoreService>().guarded().getInt(c.key), 1) << c.scene;
        }
    }
}

// Experience is divided by the base, so loading throws SceneError for zero and negative values.
// The row with 0.5 shows that a fraction below 1 is accepted.
TEST(CanBari, SceneIsRefusedWithoutAnExperienceBase) {
    for (auto [base, refused] : std::vector<std::pair<double, bool>>{{0.5, false}, {0, true}, {-3, true}}) {
        CombatWorld w;
        if (refused) {
            EXPECT_THROW(w.load(level({{"experienceBase", base}})), SceneError) << base;
        } else {
            EXPECT_NO_THROW(w.load(level({{"experienceBase", base}}))) << base;
        }
    }
}

} // namespace
} // namespace steppe::test
