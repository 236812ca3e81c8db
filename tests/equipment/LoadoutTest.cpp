/*
 * Tests how the stored choices of hero, sword, shield, bow and companion decide which models a
 * level shows, and which it destroys two seconds in. Most tests write the keys, open FootLevel,
 * then press mode buttons or step time, and look at the objects and the destroy lines in the
 * trace. The keys must be set before the level opens, because the checks right after its first
 * frame already depend on them. The last two tests make the choices through the shop and the hero
 * screen instead.
 */
#include "combat/Figher.h"
#include "combat/ThirdPersonController.h"
#include "equipment/Envanter.h"
#include "equipment/EnvanterSecim.h"
#include "equipment/Silah.h"
#include "platform/combatkit/HeroController.h"
#include "platform/combatkit/ItemManager.h"
#include "tests/equipment/LevelFixture.h"
#include "tests/support/RunSteppe.h"

#include <gmock/gmock.h>

#include <fstream>

namespace steppe::testing {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// Both ends are included: "Kalkan" from 2 to 7 gives the six names Kalkan2 to Kalkan7.
std::vector<std::string> sequence(const char* prefix, int from, int to) {
    std::vector<std::string> names;
    for (int n = from; n <= to; ++n)
        names.push_back(prefix + std::to_string(n));
    return names;
}

TEST(Loadout, TheHeroKeysShowOneBody) {
    struct Case {
        const char* what;
        int selvar, kemrin;
        const char* body;
    };
    // Selvar wins when both keys are set, and Tarvan is the body when neither is.
    for (Case c : {Case{"no hero key", 0, 0, "Tarvan"}, Case{"Selvar", 1, 0, "Selvar"},
                   Case{"Kemrin", 0, 1, "Kemrin"}, Case{"both keys", 1, 1, "Selvar"}}) {
        Game game;
        game.guarded().setInt("Selvar", c.selvar);
        game.guarded().setInt("Kemrin", c.kemrin);
        game.open("FootLevel");
        for (const char* body : {"Tarvan", "Selvar", "Kemrin"})
            EXPECT_EQ(game.shown(body), std::string(body) == c.body) << c.what << ": " << body;
    }
}

TEST(Loadout, TheChosenSwordsShowAndTheOthersGoTwoSecondsIn) {
    struct Case {
        const char* what;
        std::vector<std::string> chosen;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"sword 1 alone", {}, {"Klc1"}},
        {"sword 3", {"Kilic3"}, {"Klc3"}},
        {"swords 2 and 5", {"Kilic2", "Kilic5"}, {"Klc2", "Klc5"}},
    };
    for (const Case& c : cases) {
        Game game;
        for (const std::string& key : c.chosen)
            game.guarded().setInt(key, 1);
        game.open("FootLevel");
        EXPECT_EQ(game.guarded().getInt("Kilic1"), 1) << c.what << ": written at every level start";
        std::vector<std::string> gone;
        for (const std::string& model : sequence("Klc", 1, 9)) {
            bool chosen = std::ranges::find(c.shown, model) != c.shown.end();
            EXPECT_EQ(game.shown(model), chosen) << c.what << ": " << model;
            // Sword 1 is left out of the expected removals because its key is set to 1 at every
            // level start. With another sword chosen its model is only hidden, so it can still be
            // looked up at the end.
            if (!chosen && model != "Klc1") gone.push_back(model);
        }
        EXPECT_TRUE(game.shown("Kalkan1")) << c.what;
        // Opening ran one frame, so this stops at about 1.92 s and the next 0.2 s reach about 2.12
        // s, on either side of the removal.
        game.seconds(1.9);
        EXPECT_THAT(game.destroyed(), IsEmpty()) << c.what;
        game.seconds(0.2);
        for (const std::string& shield : sequence("Kalkan", 2, 7))
            gone.push_back(shield);
        gone.push_back("Bozkurt");
        // The order of removals isn't part of the rule, so only the set of names is compared.
        EXPECT_THAT(game.destroyed(), ::testing::UnorderedElementsAreArray(gone)) << c.what;
        EXPECT_NE(game.object("Klc1"), nullptr) << c.what << ": hidden but kept, its key is 1";
    }
}

TEST(Loadout, BowModeHidesTheSwordsAndShieldsAndSwordModeBringsThemBack) {
    Game game;
    game.guarded().setInt("Kilic4", 1);
    game.guarded().setInt("Kalkan2", 1);
    game.open("FootLevel");
    // Runs past the two-second removal, and clearing the trace afterwards makes the later destroy
    // check cover the mode presses alone.
    game.seconds(2.5);
    game.traced.clear();

    game.chooseMode("YayModu");
    for (const char* hidden :
         {"Klc1", "Klc4", "Kalkan1", "Kalkan2", "Saldir", "Saldir2", "Saldir3", "Saldir4"})
        EXPECT_FALSE(game.shown(hidden)) << hidden;
    for (const char* shown : {"Yay1", "YayCantasi", "Bow"})
        EXPECT_TRUE(game.shown(shown)) << shown;
    EXPECT_FALSE(game.shown("Yay2"));

    // Sword mode brings back the chosen sword 4 and shield 2, not the first ones, which stay
    // hidden as they were before bow mode.
    game.chooseMode("KilicModu");
    for (const char* shown : {"Klc4", "Kalkan2", "Saldir", "Saldir2", "Saldir3", "Saldir4"})
        EXPECT_TRUE(game.shown(shown)) << shown;
    for (const char* hidden : {"Klc1", "Kalkan1", "Yay1", "YayCantasi", "Bow"})
        EXPECT_FALSE(game.shown(hidden)) << hidden;
    // Longer than the two-second delay, so a removal set off by either mode press would have shown
    // up by now.
    game.seconds(2.5);
    EXPECT_THAT(game.destroyed(), IsEmpty()) << "bow mode removes nothing";
    EXPECT_NE(game.object("Klc1"), nullptr);
}

TEST(Loadout, AModePressDuringAnAttackChangesNoModel) {
    Game game;
    game.open("FootLevel");
    game.seconds(1);
    ThirdPersonController::attack = true;
    // Called directly instead of through the button helper, which would step a frame; this way the
    // attack flag is still as set when the method reads it.
    game.component<Envanter>("Loadout").YayiSec();
    EXPECT_TRUE(game.shown("Klc1"));
    EXPECT_FALSE(game.shown("Yay1"));
    EXPECT_TRUE(game.shown("Saldir"));
    ThirdPersonController::attack = false;
    // Going to the bow and back while no attack runs enters sword mode by a press, not by the
    // level start, so the refusal that follows covers that state as well.
    game.component<Envanter>("Loadout").YayiSec();
    game.component<Envanter>("Loadout").KiliciSec();
    ThirdPersonController::attack = true;
    game.component<Envanter>("Loadout").YayiSec();
    EXPECT_TRUE(game.shown("Klc1")) << "sword mode holds until the attack is over";
    EXPECT_FALSE(game.shown("Bow"));
}

TEST(Loadout, BowThreeHasNoModelSoBowModeShowsBowOne) {
    Game game;
    // Bow 3 is the only one chosen, but it doesn't count as a choice with a model, so the level
    // start sets bow 1 to 1 again. In the second game bow 2 does count, and bow 1 stays 0.
    game.guarded().setInt("Yay1", 0);
    game.guarded().setInt("Yay2", 0);
    game.guarded().setInt("Yay3", 1);
    game.open("FootLevel");
    EXPECT_EQ(game.guarded().getInt("Yay1"), 1);
    game.chooseMode("YayModu");
    EXPECT_TRUE(game.shown("Yay1"));
    EXPECT_FALSE(game.shown("Yay2"));

    Game second;
    second.guarded().setInt("Yay2", 1);
    second.open("FootLevel");
    EXPECT_EQ(second.guarded().getInt("Yay1"), 0) << "bow 2 chosen: bow 1 stays unchosen";
    second.chooseMode("YayModu");
    EXPECT_TRUE(second.shown("Yay2"));
    EXPECT_FALSE(second.shown("Yay1"));
}

TEST(Loadout, TheCompanionComesOnlyWhenChosen) {
    Game without;
    without.open("FootLevel");
    EXPECT_FALSE(without.shown("Bozkurt"));
    without.seconds(1.9);
    EXPECT_THAT(without.destroyed(), Not(Contains("Bozkurt")));
    without.seconds(0.2);
    EXPECT_THAT(without.destroyed(), Contains("Bozkurt"));
    // A hidden object and a destroyed one both read as not shown; only the null lookup proves that
    // the companion is gone.
    EXPECT_EQ(without.object("Bozkurt"), nullptr);

    Game with;
    // The key is set in both stores, so this case doesn't tell which of them a reader uses.
    with.plain().setInt("Bozkurt", 1);
    with.guarded().setInt("Bozkurt", 1);
    with.open("FootLevel");
    with.seconds(3);
    EXPECT_TRUE(with.shown("Bozkurt"));
}

// The shop and two levels in one run: what the shop chooses reaches every reader of the next level.
TEST(Loadout, AShopChoiceReachesEveryReaderOfTheNextLevel) {
    Game game;
    game.guarded().setInt("CurrentMoney", 1000);
    // Plays one purchase by method name: highlight, buy, highlight again, select, with a frame
    // after each. Buying and selecting get no argument, so the item has to come from the highlight
    // before them. The shop component is fetched on every call because opening the scene again
    // creates a new one.
    auto buyAndSelect = [&](const char* highlight) {
        auto& shop = game.component<EnvanterSecim>("Shop");
        const TypeInfo& type = shop.typeInfo();
        for (const char* method : {highlight, "SatınAl", highlight, "Secim"}) {
            type.method(method)->call(shop, {});
            game.frames(1);
        }
    };

    game.open("Shop");
    buyAndSelect("Kilic3Sec");
    buyAndSelect("Kalkan3Sec");
    buyAndSelect("BozkurtSec");
    game.open("FootLevel");
    game.seconds(2);
    EXPECT_EQ(game.component<Figher>("Karakter").hasar, 75 + 50);

    game.open("Shop");
    // Only the sword changes on this visit; the shield and the companion must carry over from the
    // first one.
    buyAndSelect("Kilic5Sec");
    game.open("FootLevel");
    game.seconds(2.5);
    // The 50 is the same as before while the sword's share goes from 75 to 200, so the new sword
    // replaces the old bonus and doesn't add to it.
    EXPECT_EQ(game.component<Figher>("Karakter").hasar, 200 + 50);
    EXPECT_EQ(game.component<Silah>("SilahButton").KilicId, 27);
    EXPECT_EQ(game.component<Silah>("SilahButton").KalkanId, 31);
    // Area 0 holds the sword and area 1 the shield, and both must match the ids the button picked.
    EXPECT_EQ(game.component<ItemManager>("Karakter").equipped(0), 27);
    EXPECT_EQ(game.component<ItemManager>("Karakter").equipped(1), 31);
    EXPECT_TRUE(game.shown("Klc5"));
    EXPECT_FALSE(game.shown("Klc3"));
    EXPECT_TRUE(game.shown("Kalkan3"));
    EXPECT_TRUE(game.shown("Bozkurt")) << "the mission panel and the loadout both keep the companion";
    // The hero's 100 plus half of it gives 150, so the bonus was applied once, on this level's
    // fresh hero.
    EXPECT_EQ(game.component<HeroController>("Karakter").maxHealth, 150) << "shield 3 adds half";
}

TEST(Loadout, TheHeroChosenOnTheHeroScreenIsTheOneInTheNextLevel) {
    TempDir dir;
    std::string trace = (dir.path / "t.jsonl").string();
    RunResult run =
        runSteppe("--headless --scene Heroes --scenes " + kSource + "/tests/fixtures/scenes --data-dir " +
                  (dir.path / "data").string() + " --input " + kSource +
                  "/tests/fixtures/scripts/hero-to-level.json --trace " + trace + " --seconds 2.5");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> seen;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto l = nlohmann::json::parse(line);
        std::string kind = l["kind"];
        // Arrow and money writes are dropped, leaving the writes that record a choice.
        if (kind == "store" && l["store"] == "guarded" && l["op"] == "set" && l["key"] != "CurrentArrow" &&
            l["key"] != "CurrentMoney")
            seen.push_back(std::string(l["key"]) + "=" + l["value"].dump());
        else if (kind == "scene" && l["op"] == "activate")
            seen.push_back("scene " + std::string(l["name"]));
        else if (kind == "active" && (l["object"] == "Tarvan" || l["object"] == "Selvar"))
            seen.push_back(std::string(l["object"]) + (l["value"] == true ? " shown" : " hidden"));
        else if (kind == "probe")
            seen.push_back(std::string(l["path"]) + " " + l["value"].dump());
    }
    // The order is the point: the hero screen clears the other two keys and sets Selvar before
    // FootLevel becomes active, so the level already finds the new hero when it hides Tarvan.
    EXPECT_THAT(seen,
                ::testing::ElementsAre("scene Heroes", "Kemrin=0", "Tarvan=0", "Selvar=1", "scene FootLevel",
                                       "Tarvan hidden", "Kilic1=1", "Kalkan1=1", "Yay1=1",
                                       "Karakter/Figher.hasar 0", "SilahButton/Silah.KilicId 23"))
        << "Selvar's sword carries no bonus";
}

} // namespace
} // namespace steppe::testing
