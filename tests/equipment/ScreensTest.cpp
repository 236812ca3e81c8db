/*
 * Builds small scenes, or loads the game's own menu, in throwaway World instances and checks what
 * the shop's information panel, the hero screen and the random soldier look then show. Where a
 * test needs stored keys, it sets them before the scene loads, because the components read them as
 * they start or refresh, not when a key changes. Results are read back by object name, active
 * flag, text and colour, so names in the Json and in the expectations have to agree. The hero
 * tests go through HeroScreen, which fixes that order of steps; the others use the free helpers.
 */
#include "equipment/Choosen.h"
#include "equipment/RandomSkin.h"
#include "equipment/WeaponsInfoGet.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "render/Shape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace steppe::testing {
namespace {

constexpr double kFrame = 1.0 / 60;

// Returns the object's own flag and does not look at its parents. A name that no object carries
// also gives false, so a false cannot tell hidden from absent; where names repeat, the first
// object in the list decides.
bool shown(const World& world, const char* name) {
    for (GameObject* o : world.objects())
        if (o->name() == name) return o->activeSelf();
    return false;
}

// The id doubles as the name: the components' ref entries point at ids, while the tests look
// objects up by name.
Json textObject(const char* id, const char* text = "") {
    return {{"id", id},
            {"name", id},
            {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}, {"text", text}}}}};
}

// One information panel with the six names and descriptions given as "<language> name" / "<language> info".
Json infoPanel() {
    // One number is positive and one negative, so the test also sees a minus sign printed.
    Json info = {{"type", "WeaponsInfoGet"},
                 {"InfoText", {{"ref", "Info"}}},
                 {"DamageText", {{"ref", "Damage"}}},
                 {"DamageValue", 75},
                 {"DefenceValue", -4},
                 {"DefenceText", {{"ref", "Defence"}}},
                 {"ItemNameText", {{"ref", "Name"}}},
                 {"ItemNameHeaderText", {{"ref", "Header"}}}};
    const char* names[] = {"Tr", "Eng", "Rus", "Esp", "Arb", "Urdu"};
    // Each suffix fills two fields: for Eng, itemNameEng holds "Eng name" and the bare key Eng
    // holds "Eng info".
    for (const char* n : names) {
        info[std::string("itemName") + n] = std::string(n) + " name";
        info[n] = std::string(n) + " info";
    }
    // Damage is the one text with content of its own, so a test can tell whether the panel left it
    // alone or wrote over it.
    return {{"objects",
             {{{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}}}},
               {"children",
                {textObject("Info"),
                 textObject("Damage", "set in the scene"),
                 textObject("Defence"),
                 textObject("Name"),
                 textObject("Header"),
                 {{"name", "Panel"}, {"components", {{{"type", "RectTransform"}}, info}}}}}}}}};
}

// The name must belong to an object that find can return and that has a Text, since neither result
// is checked here.
std::string text(World& world, const char* name) {
    return world.find(name)->getComponent<Text>()->text();
}

// The table covers which language a load shows; the second world covers when texts change, since a
// store write alone must do nothing until a refresh.
TEST(WeaponsInfoGet, TextsFollowTheLanguageKeysAtEachRefreshAndNumbersOnlyOnRequest) {
    struct Case {
        std::vector<const char*> keys;
        const char* language;
    };
    // No key at all means Tr. The Eng row also sets Urduca, so it pins the precedence: with both
    // keys at 1, English wins.
    const Case cases[] = {{{}, "Tr"},          {{"English", "Urduca"}, "Eng"},
                          {{"Rusca"}, "Rus"},  {{"Spanish"}, "Esp"},
                          {{"Arapca"}, "Arb"}, {{"Urduca"}, "Urdu"}};
    for (const Case& c : cases) {
        // Each row gets its own world, so a key set for one language cannot decide the next row's.
        World world;
        for (const char* key : c.keys)
            world.service<StoreService>().plain().setInt(key, 1);
        world.scenes().loadDocument(infoPanel(), "Shop.json");
        world.step(kFrame);
        std::string lang = c.language;
        EXPECT_EQ(text(world, "Name"), lang + " name");
        EXPECT_EQ(text(world, "Header"), lang + " name");
        EXPECT_EQ(text(world, "Info"), lang + " info");
        EXPECT_EQ(text(world, "Damage"), "set in the scene") << "numbers wait for ChangeTextDisplay";
    }

    World world;
    world.scenes().loadDocument(infoPanel(), "Shop.json");
    world.step(kFrame);
    auto& panel = *world.findObjectOfType<WeaponsInfoGet>();
    world.service<StoreService>().plain().setInt("English", 1);
    // A whole frame passes after the write, which shows that the panel does not poll the key while
    // it runs.
    world.step(kFrame);
    EXPECT_EQ(text(world, "Name"), "Tr name") << "not before the next refresh";
    // This one call writes both numbers and refreshes the language texts too, so the English key
    // set earlier takes effect here.
    panel.ChangeTextDisplay();
    EXPECT_EQ(text(world, "Damage"), "75");
    EXPECT_EQ(text(world, "Defence"), "-4");
    EXPECT_EQ(text(world, "Name"), "Eng name");
    EXPECT_EQ(text(world, "Header"), "Eng name");
    EXPECT_EQ(text(world, "Info"), "Eng info");
    // The key stays in the store with the value 0, so falling back to Tr shows that the value
    // counts and not the key's mere presence.
    world.service<StoreService>().plain().setInt("English", 0);
    // No step lies between switching on and the check, so the refresh has to happen within
    // setActive itself.
    panel.gameObject().setActive(false);
    panel.gameObject().setActive(true);
    EXPECT_EQ(text(world, "Name"), "Tr name") << "enabling refreshes too";
}

// The hero screen: three models and labels, the select button, Kemrin's lock and the two bow models.
class HeroScreen {
public:
    // The guarded keys go in before the document loads, and one frame runs so that the starting
    // hero is settled when a test first calls state(). Without the second bow, both the Yay2
    // object and the reference to it are left out.
    HeroScreen(std::vector<std::pair<const char*, int>> guardedKeys, bool withSecondBow = true) {
        for (auto& [key, value] : guardedKeys)
            world.service<StoreService>().guarded().setInt(key, value);
        Json objects = Json::array();
        Json choosen = {{"type", "Choosen"}, {"loadLevel", "Menu"}};
        // One name serves three times: as object id, as object name and as the Choosen field that
        // refers to the object.
        for (const char* name : {"SecimButton", "Tarvans", "Selvars", "Kemrins", "TarvanText", "SelvarText",
                                 "KemrinText", "KemrinKilit", "Yay1", "Yay2"}) {
            if (!withSecondBow && std::string(name) == "Yay2") continue;
            // The lock sign shows only once KemrinSec asks for it.
            objects.push_back({{"id", name}, {"name", name}, {"active", std::string(name) != "KemrinKilit"}});
            choosen[name] = {{"ref", name}};
        }
        objects.push_back({{"name", "Heroes"}, {"components", {choosen}}});
        world.scenes().loadDocument({{"objects", objects}}, "Heroes.json");
        world.step(kFrame);
    }
    Choosen& screen() { return *world.findObjectOfType<Choosen>(); }
    // Which hero model and label show, and whether the select button and the lock do.
    std::string state() {
        // The parts come in a fixed order: models, labels, select, lock. Two models shown at once
        // would run together, as in "TarvansSelvars", so comparing the whole string also proves
        // that nothing else is showing.
        std::string s;
        for (const char* model : {"Tarvans", "Selvars", "Kemrins"})
            if (shown(world, model)) s += model;
        for (const char* label : {"TarvanText", "SelvarText", "KemrinText"})
            if (shown(world, label)) s += std::string(" ") + label;
        if (shown(world, "SecimButton")) s += " select";
        if (shown(world, "KemrinKilit")) s += " locked";
        return s;
    }
    World world;
};

TEST(Choosen, PagesThroughTheThreeHeroesWithKemrinLockedUntilLevel20) {
    HeroScreen fresh({});
    // An empty store counts as Tarvan chosen: he is on show and the select button is hidden.
    EXPECT_EQ(fresh.state(), "Tarvans TarvanText") << "the stored hero is not offered again";
    EXPECT_TRUE(shown(fresh.world, "Yay1"));
    EXPECT_FALSE(shown(fresh.world, "Yay2"));
    // ButtonSag goes Tarvan, Selvar, Kemrin and round to Tarvan again; ButtonSol goes the other
    // way.
    fresh.screen().ButtonSag();
    EXPECT_EQ(fresh.state(), "Selvars SelvarText select");
    fresh.screen().ButtonSag();
    EXPECT_EQ(fresh.state(), "Kemrins KemrinText locked");
    fresh.screen().Secim();
    EXPECT_FALSE(fresh.world.service<StoreService>().guarded().exists("Kemrin"))
        << "a locked Kemrin is not stored";
    fresh.screen().ButtonSag();
    EXPECT_EQ(fresh.state(), "Tarvans TarvanText select locked") << "only KemrinSec touches the lock";
    // Two steps back from Tarvan pass Kemrin and stop at Selvar, so paging wraps in this direction
    // as well.
    fresh.screen().ButtonSol();
    fresh.screen().ButtonSol();
    EXPECT_EQ(fresh.state(), "Selvars SelvarText select locked");
    fresh.screen().Secim();
    auto& guarded = fresh.world.service<StoreService>().guarded();
    // After a choice just the chosen hero's key reads 1, and the select button goes because the
    // hero on show is now the stored one.
    EXPECT_EQ(guarded.getInt("Kemrin"), 0);
    EXPECT_EQ(guarded.getInt("Tarvan"), 0);
    EXPECT_EQ(guarded.getInt("Selvar"), 1);
    EXPECT_FALSE(shown(fresh.world, "SecimButton"));

    // A stored Kemrin is shown at the start even though Level20 is not set, and the lock comes
    // with him. Yay2 at 1 swaps the bow models.
    HeroScreen storedKemrin({{"Kemrin", 1}, {"Yay2", 1}});
    EXPECT_EQ(storedKemrin.state(), "Kemrins KemrinText locked");
    EXPECT_TRUE(shown(storedKemrin.world, "Yay2"));
    EXPECT_FALSE(shown(storedKemrin.world, "Yay1"));

    HeroScreen open({{"Level20", 1}});
    // One step left from Tarvan wraps straight to Kemrin. With Level20 at 1 he is offered without
    // a lock, and Secim stores him.
    open.screen().ButtonSol();
    EXPECT_EQ(open.state(), "Kemrins KemrinText select");
    open.screen().Secim();
    EXPECT_EQ(open.world.service<StoreService>().guarded().getInt("Kemrin"), 1);

    // The store asks for the second bow but the scene has none, so the first must stay on show
    // instead of being swapped for nothing.
    HeroScreen noSecondBow({{"Yay2", 1}}, /*withSecondBow=*/false);
    EXPECT_TRUE(shown(noSecondBow.world, "Yay1"));
}

// Searches the whole object list, so an object that is switched off can be had too, such as
// HeroPanel before it is turned on. An unknown name gives null, and the callers below dereference
// at once, so each name has to exist in the menu.
GameObject* anyNamed(const World& world, const std::string& name) {
    for (GameObject* o : world.objects())
        if (o->name() == name) return o;
    return nullptr;
}

// The menu as shipped: the lock is Kemrin's, so paging on from him takes it away, and the level grid stands
// in the middle of the screen at a desktop's and a phone's size.
TEST(MenuScreens, TheLockLeavesWithKemrinAndTheLevelGridIsCentred) {
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{360, 640}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        WorldOptions options;
        options.contentDir = STEPPE_SOURCE_DIR "/content";
        World world(options);
        // Resized before the menu loads, so the menu never runs at another size.
        world.service<Screen>().resize(width, height);
        world.scenes().loadNow("Menu");
        for (int i = 0; i < 3; ++i)
            world.step(kFrame);
        anyNamed(world, "HeroPanel")->setActive(true);
        Choosen& heroes = *anyNamed(world, "HeroPanel")->getComponent<Choosen>();
        GameObject& lock = *anyNamed(world, "KemrinKilit");
        // Two rounds of the three heroes, starting from Tarvan, so the first press gives Selvar.
        // The second round shows that the lock comes back with Kemrin and leaves again.
        const char* expected[] = {"Selvar", "Kemrin", "Tarvan", "Selvar", "Kemrin", "Tarvan"};
        for (const char* hero : expected) {
            heroes.ButtonSag();
            // activeInHierarchy takes the parents into account. The lock's own flag stays set once
            // Kemrin has been shown, as the test above expects, so that flag alone would not show
            // the lock leaving.
            EXPECT_EQ(lock.activeInHierarchy(), std::string(hero) == "Kemrin") << hero;
        }

        // The ends start inverted and far outside the screen, so the first button replaces both.
        // After sixty buttons they span the grid, whose middle must lie within one unit of 640 for
        // a width of 1280, or of 180 for 360.
        float left = 1e9f, right = -1e9f;
        for (int n = 1; n <= 60; ++n) {
            Rect r = anyNamed(world, "LevelButton" + std::to_string(n))
                         ->getComponent<RectTransform>()
                         ->screenRect();
            left = std::min(left, r.x);
            right = std::max(right, r.x + r.width);
        }
        EXPECT_NEAR((left + right) / 2, width / 2.0f, 1.0f);
    }
}

// A character with faces, shields and a helmet, each shown or hidden as the scene has it.
Json skinned(Json skin) {
    Json objects = Json::array();
    objects.push_back({{"id", "body"}, {"name", "Body"}, {"components", {{{"type", "Shape"}}}}});
    // Only Face0 starts shown and no shield does, so a component that touches neither leaves "F--"
    // and "---" in the look string.
    for (int i = 0; i < 3; ++i)
        objects.push_back(
            {{"id", "face" + std::to_string(i)}, {"name", "Face" + std::to_string(i)}, {"active", i == 0}});
    for (int i = 0; i < 3; ++i)
        objects.push_back({{"id", "shield" + std::to_string(i)},
                           {"name", "Shield" + std::to_string(i)},
                           {"active", false}});
    objects.push_back({{"id", "helmet"}, {"name", "Helmet"}, {"components", {{{"type", "Shape"}}}}});
    objects.push_back({{"name", "Soldier"}, {"components", {skin}}});
    return {{"objects", objects}};
}

TEST(RandomSkin, DrawsOneLookAtCreationFromTheSeededGenerator) {
    // Each skin is a pure colour, so the one channel at 1 tells which entry the body was given.
    const Json full = {{"type", "RandomSkin"},
                       {"faces", {{{"ref", "face0"}}, {{"ref", "face1"}}, {{"ref", "face2"}}}},
                       {"shields", {{{"ref", "shield0"}}, {{"ref", "shield1"}}, {{"ref", "shield2"}}}},
                       {"skins", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
                       {"helmetSkins", {{1, 1, 0}}},
                       {"costume", {{"ref", "body"}}},
                       {"helmet", {{"ref", "helmet"}}}};
    // Turns a character into eight signs: three faces, three shields, the helmet and the body
    // colour. "-F-S--Hg" would be the second face, the first shield, a helmet and a green body. No
    // step follows the load, so the look has to be settled while the scene loads.
    auto look = [](const Json& skin, uint32_t seed) {
        WorldOptions o;
        o.seed = seed;
        World world(o);
        world.scenes().loadDocument(skinned(skin), "Level3.json");
        std::string s;
        for (int i = 0; i < 3; ++i)
            s += shown(world, ("Face" + std::to_string(i)).c_str()) ? "F" : "-";
        for (int i = 0; i < 3; ++i)
            s += shown(world, ("Shield" + std::to_string(i)).c_str()) ? "S" : "-";
        s += shown(world, "Helmet") ? "H" : "-";
        Color body = world.find("Body")->getComponent<Shape>()->color;
        // The sign "=" means that no channel is exactly 1, which is how a body the component never
        // coloured reads here.
        s += body.r == 1 ? "r" : body.g == 1 ? "g" : body.b == 1 ? "b" : "=";
        return s;
    };
    std::string first = look(full, 1);
    EXPECT_EQ(first, look(full, 1)) << "same seed, same look";
    std::vector<std::string> looks;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        std::string l = look(full, seed);
        EXPECT_EQ(std::count(l.begin(), l.begin() + 3, 'F'), 1) << l << ": one face";
        EXPECT_EQ(std::count(l.begin() + 3, l.begin() + 6, 'S'), 1) << l << ": one shield";
        looks.push_back(l);
    }
    // unique drops only neighbouring repeats, so the looks are sorted first. The distance to the
    // iterator it returns is the number of different looks, and twelve seeds have to give at least
    // four.
    std::sort(looks.begin(), looks.end());
    EXPECT_GT(std::unique(looks.begin(), looks.end()) - looks.begin(), 3) << "seeds give different looks";

    Json oneFace = {{"type", "RandomSkin"}, {"faces", {{{"ref", "face0"}}}}};
    // Reads as Face0 shown, no shield, helmet still on and body colour untouched: without
    // references to helmet or costume, both are left as the scene has them.
    EXPECT_EQ(look(oneFace, 5), "F-----H=") << "the only face goes and comes back";
    EXPECT_EQ(look({{"type", "RandomSkin"}}, 5), "F-----H=") << "empty arrays change nothing";
    Json emptyHelmetSkins = {{"type", "RandomSkin"}, {"helmet", {{"ref", "helmet"}}}};
    // With an even chance, eight draws that all fall the same way would come up about once in 128
    // tries. The seeds are fixed, so the outcome repeats from run to run.
    bool hidden = false, kept = false;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        // Index 6 is the helmet's sign, after three faces and three shields.
        std::string l = look(emptyHelmetSkins, seed);
        (l[6] == 'H' ? kept : hidden) = true;
    }
    EXPECT_TRUE(hidden && kept) << "the helmet still draws its even chance";
}

} // namespace
} // namespace steppe::testing
