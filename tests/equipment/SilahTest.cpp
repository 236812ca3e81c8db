/*
 * Opens whole level fixtures through Game and checks how Silah moves sword, shield and bow in and
 * out of the hero's hands at the level start, on a switch, in water and on horseback; a last test
 * covers ArmorSystem. Store keys are set before open, and time then runs by frames or seconds
 * because items and modes arrive with delays. Results come from ItemManager's areas, the visible
 * objects and the traced lines. Silah::Mount and Silah::Swimmming are static and outlive a world,
 * so a new level must clear them. One test runs validate on changed copies of a level instead.
 */
#include "equipment/Silah.h"
#include "combat/ArrowManager.h"
#include "combat/Figher.h"
#include "equipment/ArmorSystem.h"
#include "equipment/SwimmingHooks.h"
#include "platform/animation/Animator.h"
#include "platform/combatkit/Footsteps.h"
#include "platform/combatkit/ItemManager.h"
#include "platform/engine/JsonFile.h"
#include "platform/riding/HorseBow.h"
#include "platform/riding/HorseController.h"
#include "platform/ui/Image.h"
#include "tests/equipment/LevelFixture.h"
#include "tests/support/RunSteppe.h"

#include <gmock/gmock.h>

#include <fstream>

namespace steppe::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int kEmpty = ItemManager::kEmpty;

// The accessors look their component up at each call, so they can be used only after a level has
// been opened.
struct Weapons {
    Game game;
    Silah& silah() { return game.component<Silah>("SilahButton"); }
    ItemManager& items() { return game.component<ItemManager>("Karakter"); }
    // Area 0 holds the sword or the bow and area 1 the shield, so the two weapons replace each
    // other while the shield can stay.
    int held(int area) { return items().equipped(area); }
    // The picture stands for the mode a press would lead to: BW while the sword is held, Swrd
    // while the bow is.
    std::string picture() { return game.component<Image>("SilahButton").sprite; }
    // Puts the hero down at the new place at once. The two frames let the level notice that he has
    // entered or left the water before anything is checked.
    void moveHero(float x, float y = 1) {
        game.object("Karakter")->transform().setPosition({x, y, 0});
        game.frames(2);
    }
};

TEST(Silah, TheShopsKeysGiveTheItemIds) {
    struct Case {
        const char* what;
        std::vector<const char*> keys;
        int sword, shield, bow;
    };
    // 23, 29 and 20 are the ids when nothing is chosen, and a key changes only its own kind.
    // Kilic5 overrides Kilic2, and Yay3 likewise overrides Yay2.
    const Case cases[] = {
        {"a fresh store", {}, 23, 29, 20},
        {"sword 6", {"Kilic6"}, 3, 29, 20},
        {"swords 2 and 5: the last wins", {"Kilic2", "Kilic5"}, 27, 29, 20},
        {"shield 7", {"Kalkan7"}, 23, 2, 20},
        {"bow 2", {"Yay2"}, 23, 29, 28},
        {"bows 2 and 3", {"Yay2", "Yay3"}, 23, 29, 0},
    };
    for (const Case& c : cases) {
        Weapons w;
        // As the shop writes them: to both stores.
        for (const char* key : c.keys) {
            w.game.plain().setInt(key, 1);
            w.game.guarded().setInt(key, 1);
        }
        w.game.open("FootLevel");
        EXPECT_EQ(w.silah().KilicId, c.sword) << c.what;
        EXPECT_EQ(w.silah().KalkanId, c.shield) << c.what;
        EXPECT_EQ(w.silah().YayId, c.bow) << c.what;
        if (c.keys.empty()) {
            EXPECT_EQ(w.game.plain().getInt("Kilic1"), 1) << "the first sword is carried when none other is";
            EXPECT_EQ(w.game.plain().getInt("Kalkan1"), 1);
        }
    }
}

TEST(Silah, TheLevelStartAddsArrowsBowSwordAndShieldThenHoldsSwordAndShield) {
    Weapons w;
    w.game.open("FootLevel");
    // Stops just short of 0.5 s: all items have been added but the hands are still empty. The next
    // 0.1 s brings the sword, and another 0.5 s passes the shield's turn at about 1 s. A traced
    // line gives the id, the area, which is null for arrows, and the amount.
    w.game.seconds(0.45);
    // Arrows first, so every later item comes with the amount they set.
    EXPECT_THAT(w.game.itemLines(),
                ElementsAre("add 21 null 50", "add 20 0 50", "add 23 0 50", "add 29 1 50"));
    EXPECT_EQ(w.held(0), kEmpty);
    w.game.seconds(0.1);
    EXPECT_EQ(w.held(0), 23) << "the sword at 0.5 s";
    EXPECT_EQ(w.held(1), kEmpty);
    w.game.seconds(0.5);
    EXPECT_EQ(w.held(1), 29) << "the shield half a second later";
    // The sword was added with the amount 50 like the rest, yet only one is kept.
    EXPECT_EQ(w.items().amountOf(23), 1) << "a sword is held once";
    EXPECT_EQ(w.items().amountOf(21), 50);
    EXPECT_TRUE(w.silah().sword);
    EXPECT_EQ(w.picture(), "BW");
    EXPECT_TRUE(w.game.shown("KalkanButton"));
    EXPECT_TRUE(w.game.shown("Saldir"));
    EXPECT_FALSE(w.game.shown("Bow"));
    EXPECT_EQ(w.game.world.log().errorCount(), 0);
}

TEST(Silah, StartingByItselfComesBeforeAnyItemIsCarried) {
    Weapons w;
    // The callback changes the level's Json before it is loaded, so the component already starts
    // with BaslangictaEkle set.
    w.game.open("FootLevel", [](Json& scene) {
        for (Json& object : scene["objects"])
            if (object["name"] == "HUD")
                for (Json& child : object["children"])
                    for (Json& c : child["components"])
                        if (c["type"] == "Silah") c["BaslangictaEkle"] = true;
    });
    w.game.seconds(0.2);
    EXPECT_TRUE(w.silah().sword) << "sword mode 0.1 s after the first frame";
    EXPECT_EQ(w.held(0), kEmpty) << "nothing was carried yet";
    // The early start may leave one line in the log, and only at info level, so finding no item to
    // hold does not count as an error.
    auto logs = w.game.lines("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["level"], "info");
    // Long enough to pass 0.5 s and 1 s, when sword and shield would normally be taken in hand.
    // The mode is already sword, so asking for it again does nothing and the hands stay empty.
    w.game.seconds(2);
    EXPECT_EQ(w.held(0), kEmpty) << "the later sword modes find sword mode set";
}

TEST(Silah, TheSwitchAltersTheModeAtMostOnceEveryTwoSeconds) {
    Weapons w;
    w.game.open("FootLevel");
    w.game.component<Button>("SilahButton").onClick.addListener([&](const Value&) {
        w.silah().SilahDegistir();
    });
    // Past the loadout at about 1 s and also more than 2 s after its sword mode at 0.5 s, so
    // nothing holds the first press back.
    w.game.seconds(2.6);
    w.game.press("SilahButton");
    EXPECT_TRUE(w.silah().bow);
    EXPECT_EQ(w.held(0), 20);
    EXPECT_EQ(w.held(1), 29) << "the shield stays in bow mode";
    EXPECT_EQ(w.picture(), "Swrd");
    EXPECT_TRUE(w.game.shown("Bow"));
    EXPECT_FALSE(w.game.shown("Saldir"));
    // The presses fall on both sides of the 2 s limit: the one after 1.9 s is ignored, the one at
    // about 2.1 s works. An ignored press must not start the wait anew, or the last one would fail
    // as well.
    w.game.seconds(1.9);
    w.game.press("SilahButton");
    EXPECT_TRUE(w.silah().bow) << "pressed again within 2 s";
    w.game.seconds(0.2);
    w.game.press("SilahButton");
    EXPECT_TRUE(w.silah().sword);
    EXPECT_EQ(w.held(0), 23);
    EXPECT_EQ(w.picture(), "BW");

    // The shield follows sword mode by half a second, so whatever that press still has to do is
    // over before the trace is cleared.
    w.game.seconds(0.6);
    w.game.traced.clear();
    w.silah().SilahSec();
    w.game.seconds(1);
    EXPECT_THAT(w.game.itemLines(), IsEmpty()) << "sword mode again does nothing";
}

TEST(Silah, SwimmingOnFootTakesBothWeaponsAndLeavingTheWaterGivesSwordAndShield) {
    Weapons w;
    w.game.open("WaterLevel");
    w.game.seconds(1.2);
    w.game.chooseMode("YayModu");
    auto& arrows = w.game.component<ArrowManager>("SilahButton");
    arrows.AimChanger();
    ASSERT_TRUE(arrows.Aim);
    // Cleared once, here. The list at the end must hold all that the water caused, from the two
    // unequips to the two equips, so nothing in between may clear it again.
    w.game.traced.clear();

    // At x = 20 there is water and at 0 there is land. The default height of 1 means swimming,
    // while -1.5 further down counts as under water and raises the event once.
    w.moveHero(20);
    EXPECT_TRUE(Silah::Swimmming);
    EXPECT_EQ(w.held(0), kEmpty);
    EXPECT_EQ(w.held(1), kEmpty);
    EXPECT_FALSE(arrows.Aim) << "aiming ends in the water";
    // Both ways to change the mode are tried, the switch and a direct choice, and the second that
    // follows would bring out a delayed change.
    w.silah().SilahDegistir();
    w.game.chooseMode("KilicModu");
    w.game.seconds(1);
    EXPECT_EQ(w.held(0), kEmpty) << "no switch while swimming";
    EXPECT_TRUE(w.silah().bow);

    int underWater = 0;
    w.game.component<SwimmingHooks>("Karakter").onUnderWater.addListener([&](const Value&) { ++underWater; });
    w.moveHero(20, -1.5f);
    EXPECT_EQ(underWater, 1);

    // The bow he held before is not given back. Leaving the water starts sword mode, so the sword
    // comes within 0.2 s and the shield half a second after it.
    w.moveHero(0);
    EXPECT_FALSE(Silah::Swimmming);
    w.game.seconds(0.2);
    EXPECT_TRUE(w.silah().sword);
    EXPECT_EQ(w.held(0), 23);
    w.game.seconds(0.5);
    EXPECT_EQ(w.held(1), 29);
    EXPECT_THAT(w.game.itemLines(), ElementsAre("unequip 20 0", "unequip 29 1", "equip 23 0", "equip 29 1"));
}

TEST(Silah, RidingKeepsTheSwordDropsTheShieldAndDismountingPutsTheHorseSwordAway) {
    Weapons w;
    w.game.open("HorseLevel");
    EXPECT_TRUE(Silah::Mount) << "mounted at the first frame";
    EXPECT_TRUE(w.game.component<Footsteps>("Karakter").muted);
    EXPECT_TRUE(w.game.shown("AtKilici1"));
    EXPECT_TRUE(w.game.shown("AtKilici2"));
    EXPECT_FALSE(w.game.shown("KilicKini"));
    EXPECT_TRUE(w.game.shown("InButton"));
    // The layer of the Water object follows the riding state: Water in the saddle, Triggers after
    // the dismount below.
    EXPECT_EQ(w.game.object("Water")->layer(), "Water");
    // On foot the shield would be in hand at about 1 s, so its absence at 1.5 s is not merely a
    // matter of looking too early.
    w.game.seconds(1.5);
    EXPECT_EQ(w.held(0), 23);
    EXPECT_EQ(w.held(1), kEmpty) << "no shield on horseback";
    EXPECT_FALSE(w.game.shown("KalkanButton"));

    // The horse wades in: the weapons stay, the switch is blocked.
    w.game.object("Horse")->transform().setPosition({20, 1, 0});
    w.game.frames(2);
    // Only the horse was moved, so while he rides its position decides whether the hero counts as
    // swimming.
    EXPECT_TRUE(Silah::Swimmming);
    EXPECT_EQ(w.held(0), 23);
    w.silah().SilahDegistir();
    w.game.frames(1);
    EXPECT_TRUE(w.silah().sword);
    w.game.object("Horse")->transform().setPosition({0, 1, 3});
    w.game.frames(2);
    EXPECT_FALSE(Silah::Swimmming);

    // The riding state must be undone by the time press returns: the flag, the muted footsteps,
    // the scabbard and the water's layer.
    w.game.press("InButton");
    EXPECT_FALSE(Silah::Mount);
    EXPECT_FALSE(w.game.component<Footsteps>("Karakter").muted);
    EXPECT_TRUE(w.game.shown("AtKilici1")) << "only the second horse sword is put away";
    EXPECT_FALSE(w.game.shown("AtKilici2"));
    EXPECT_TRUE(w.game.shown("KilicKini"));
    EXPECT_EQ(w.game.object("Water")->layer(), "Triggers");

    // On foot again the shield comes with the next sword mode, and goes when he mounts.
    w.game.chooseMode("YayModu");
    // The detour through bow mode is needed because sword mode does nothing while it is already
    // set. The 0.6 s afterwards cover the shield's half-second delay.
    w.game.seconds(0.2);
    w.game.chooseMode("KilicModu");
    w.game.seconds(0.6);
    EXPECT_EQ(w.held(1), 29);
    // No frame is stepped after this, so the shield has to be dropped within the mount call.
    ASSERT_TRUE(w.game.component<HorseController>("Horse").mount(*w.game.object("Karakter")));
    EXPECT_EQ(w.held(1), kEmpty) << "mounting drops the shield";
    EXPECT_EQ(w.held(0), 23);
}

TEST(Silah, ARiderShootingFromTheSaddleSpendsAnArrowWhileAiming) {
    Weapons w;
    w.game.open("HorseLevel");
    auto& arrows = w.game.component<ArrowManager>("SilahButton");
    int before = arrows.currentOk;
    arrows.Aim = true;
    ASSERT_NE(w.game.component<HorseBow>("Horse").shoot(), nullptr);
    EXPECT_EQ(static_cast<int>(arrows.currentOk), before - 1);
    // The stored count must fall together with the component's own, so that the two stay equal.
    EXPECT_EQ(w.game.guarded().getInt("CurrentArrow"), before - 1);
}

// After a strike from the saddle and a dismount, the hero fights on foot again.
TEST(Silah, AfterAHorsebackStrikeAndADismountTheSwordAndTheBowStillWork) {
    Weapons w;
    w.game.open("HorseLevel");
    w.game.seconds(1);
    auto& fighter = w.game.component<Figher>("Karakter");
    fighter.HorseAttack();
    w.game.seconds(2.1);
    w.game.press("InButton");
    // Cleared after the dismount, so that the first clip found belongs to the attack on foot and
    // not to the strike from the saddle.
    w.game.traced.clear();
    w.game.press("Saldir");
    w.game.frames(1);
    auto clips = w.game.lines("anim");
    // An assertion that stops the test, because the first element is read next and an empty list
    // has none.
    ASSERT_FALSE(clips.empty()) << "the basic attack starts";
    EXPECT_EQ(clips[0]["clip"], "HeroAttack1");
    w.game.seconds(1.5);
    w.game.traced.clear();
    fighter.Bow();
    clips = w.game.lines("anim");
    ASSERT_FALSE(clips.empty()) << "the bow shoots";
    EXPECT_EQ(clips[0]["clip"], "HeroShoot");
}

// A level after a mounted one, with the action bar listed before the switch.
TEST(Silah, ACreatedSwitchClearsTheRidingFlagBeforeTheActionBarLooksAtIt) {
    Game game;
    // Set by hand to what a mounted level would leave behind, since static flags survive the world
    // that set them.
    Silah::Mount = true;
    Silah::Swimmming = true;
    game.open("FootLevel", [](Json& scene) {
        for (Json& object : scene["objects"]) {
            if (object["name"] != "HUD") continue;
            Json& hud = object["children"];
            // The swap makes the bar the first child only if the switch was first before. If the
            // fixture's order changed, the test would no longer cover the harder order, so it
            // fails here instead.
            ASSERT_EQ(hud[0]["name"], "SilahButton");
            std::swap(hud[0], hud[1]);
        }
    });
    EXPECT_FALSE(Silah::Mount);
    EXPECT_FALSE(Silah::Swimmming);
    game.seconds(1);
    game.press("Saldir3");
    EXPECT_TRUE(game.component<CanBari>("Bar").Saldir3) << "the action bar found the attack buttons";
    EXPECT_FALSE(game.component<Button>("Saldir3").interactable) << "the recharge display runs";
}

TEST(Silah, ValidateRefusesASwitchWithoutItsButtonPartsAndWarnsOfItemsGivenTwice) {
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        int exitCode;
        const char* named;
    };
    // Walks the whole tree and not only the top level, because SilahButton is a child of HUD.
    // visit is a std::function so that the lambda can call itself through the captured name.
    auto onObject = [](Json& scene, const char* name, const std::function<void(Json&)>& change) {
        std::function<void(Json&)> visit = [&](Json& objects) {
            for (Json& object : objects) {
                if (object["name"] == name) change(object);
                if (object.contains("children")) visit(object["children"]);
            }
        };
        visit(scene["objects"]);
    };
    auto without = [](Json& object, const char* type) {
        Json& components = object["components"];
        // After an erase the next component moves into the same index, so i is stepped back to
        // look there again. At index 0 the unsigned value wraps round and the loop's ++i brings it
        // back to 0.
        for (size_t i = 0; i < components.size(); ++i)
            if (components[i]["type"] == type) components.erase(i--);
    };
    // Exit code 2 means that the scene is refused. A 0 with a text to find is a warning: the level
    // is accepted, but the output must still mention the matter.
    const Case cases[] = {
        {"as the fixture has it", [](Json&) {}, 0, "ok"},
        {"no arrow manager on the button",
         [&](Json& scene) { onObject(scene, "SilahButton", [&](Json& o) { without(o, "ArrowManager"); }); },
         2, "ArrowManager"},
        {"no picture on the button",
         [&](Json& scene) { onObject(scene, "SilahButton", [&](Json& o) { without(o, "Image"); }); }, 2,
         "Image"},
        {"the hero starts with items",
         [&](Json& scene) {
             // These are the ids of the default sword, shield and bow, which the level start adds
             // as well, so the hero would get them twice.
             onObject(scene, "Karakter", [](Json& o) {
                 for (Json& c : o["components"])
                     if (c["type"] == "ItemManager") c["startItems"] = Json::array({23, 29, 20});
             });
         },
         0, "startItems"},
        {"the action bar before the switch",
         [](Json& scene) {
             for (Json& object : scene["objects"])
                 if (object["name"] == "HUD") std::swap(object["children"][0], object["children"][1]);
         },
         0, "comes before the weapon switch"},
        {"the mission behaviours after the loadout",
         [](Json& scene) { std::swap(scene["objects"][2], scene["objects"][3]); }, 0,
         "come after the loadout"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        Json scene = JsonFile::read(kSource + "/tests/fixtures/scenes/FootLevel.json");
        c.change(scene);
        std::string file = (dir.path / "FootLevel.json").string();
        std::ofstream(file) << scene.dump(1);
        RunResult run = runSteppe("validate " + file);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.named), std::string::npos) << c.what << "\n" << run.output;
    }
}

TEST(ArmorSystem, TheShopsArmourShowsAndAnyOneOnDemand) {
    struct Case {
        const char* what;
        int armor2, armor3;
        int shown;
    };
    // With both keys set armour 2 wins, unlike the swords, where the last key does; with neither,
    // armour 1 shows.
    for (Case c : {Case{"none chosen", 0, 0, 1}, Case{"armour 2", 1, 0, 2}, Case{"armour 3", 0, 1, 3},
                   Case{"both", 1, 1, 2}}) {
        Game game;
        game.plain().setInt("Armor2", c.armor2);
        game.plain().setInt("Armor3", c.armor3);
        game.open("FootLevel");
        // Each armour is two objects, such as Zirh2Ust and Zirh2Alt. Checking all six shows that
        // exactly one pair is visible.
        for (int n = 1; n <= 3; ++n)
            for (const char* part : {"Ust", "Alt"})
                EXPECT_EQ(game.shown("Zirh" + std::to_string(n) + part), n == c.shown) << c.what << " " << n;
        auto& armour = game.component<ArmorSystem>("Karakter");
        armour.ShowArmor3();
        EXPECT_TRUE(game.shown("Zirh3Ust")) << c.what;
        EXPECT_FALSE(game.shown("Zirh1Alt")) << c.what;
        EXPECT_FALSE(game.shown("Zirh2Ust")) << c.what;
        // Returns to what the keys say: Zirh3Alt stays visible only where armour 3 alone was
        // chosen and is hidden again where both were.
        armour.SetDefaultArmor();
        EXPECT_EQ(game.shown("Zirh3Alt"), c.shown == 3) << c.what;
        EXPECT_EQ(game.plain().getInt("Armor3"), c.armor3) << c.what << ": no key written";
    }
}

} // namespace
} // namespace steppe::testing
