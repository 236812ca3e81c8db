/*
 * Checks the shop scene's money, ownership, selection, locks and buttons as EnvanterSecim handles
 * them. Some tests work in process: a Shop seeds the stores, loads the fixture and calls methods
 * by name, with a frame after each call. Others run the steppe program, to read its store writes
 * from a trace or to see validate refuse damaged scenes. An item's own method highlights it, and
 * SatınAl or Secim then acts on that highlight, so the order of taps matters. Ownership is a plain
 * key ending in Acik, money is guarded, and a selection goes to both stores.
 */
#include "equipment/EnvanterSecim.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"
#include "tests/support/RunSteppe.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace steppe::testing {
namespace {

constexpr double kFrame = 1.0 / 60;
// The build has to define the macro. Fixture paths start from it, so they do not depend on the
// working directory.
const std::string kSource = STEPPE_SOURCE_DIR;

// The shop fixture with the money given, opened and stepped once.
class Shop {
public:
    // Money goes to the guarded store and each owned key, such as Kilic7Acik, to the plain one as
    // 1. Both are in place before the scene loads, so the shop's first frame already sees them.
    explicit Shop(int money, const std::vector<std::string>& owned = {})
        : world_([] {
              // The scene directory must be known when the World is constructed, so the options
              // are built right inside the initializer list.
              WorldOptions o;
              o.sceneDirs = {kSource + "/tests/fixtures/scenes"};
              return o;
          }()) {
        world.service<StoreService>().guarded().setInt("CurrentMoney", money);
        for (const std::string& key : owned)
            world.service<StoreService>().plain().setInt(key, 1);
        world.scenes().loadNow("Shop");
        world.step(kFrame);
    }

    EnvanterSecim& shop() { return *world.findObjectOfType<EnvanterSecim>(); }
    // Presses an item's button, or a buy or select button, as a player would.
    void tap(const char* method) {
        // The method is found by its registered name, so a test must spell it exactly, including
        // the dotless ı in SatınAl. A failed ASSERT_NE leaves only tap: the test is marked as
        // failed, but the caller goes on with its next line.
        const MethodInfo* m = shop().typeInfo().method(method);
        ASSERT_NE(m, nullptr) << method;
        m->call(shop(), {});
        world.step(kFrame);
    }
    bool shown(const char* name) const {
        for (GameObject* o : world.objects())
            if (o->name() == name) return o->activeSelf();
        return false;
    }
    int money() { return world.service<StoreService>().guarded().getInt("CurrentMoney"); }
    // The two stores can hold the same key with separate values, so a test has to name the one it
    // means.
    int plainKey(const std::string& key) { return world.service<StoreService>().plain().getInt(key); }
    int guardedKey(const std::string& key) { return world.service<StoreService>().guarded().getInt(key); }

private:
    World world_;

public:
    // Declared after world_, so it is bound to a member that is already constructed. A copied Shop
    // would still refer to the world of the one it was copied from.
    World& world = world_;
};

TEST(Shop, AFreshStoreLocksAllButTheFirstOfEachKind) {
    Shop shop(0);
    // The lock numbers run across the kinds of item: shield 4 is behind Kilit8, sword 7 behind
    // Kilit12 and armour 2 behind Kilit16. A lock's number therefore does not give the item's.
    for (const char* lock : {"Kilit2", "Kilit3", "Kilit4", "Kilit5", "Kilit6", "Kilit7", "Kilit8", "Kilit9",
                             "Kilit10", "Kilit11", "Kilit12", "Kilit13", "Kilit14", "Kilit15", "Kilit16",
                             "KilitYay", "KilitKalkan6", "KilitKalkan7"})
        EXPECT_TRUE(shop.shown(lock)) << lock;
    for (const char* button :
         {"SecimButton", "SatinAlButton", "SecimButton2", "SatinAlButton2", "SecimButton3", "SatinAlButton3"})
        EXPECT_FALSE(shop.shown(button)) << button << ": nothing is highlighted yet";
    struct Case {
        const char* tap;
        const char* select;
    };
    // The store has neither money nor Acik keys, so a select button can come up only if the first
    // item of a kind counts as owned without a key.
    for (Case c : {Case{"Kilic1Sec", "SecimButton"}, Case{"Kalkan1Sec", "SecimButton2"},
                   Case{"Yay1Sec", "SecimButton"}, Case{"Armor1Sec", "SecimButton"}}) {
        shop.tap(c.tap);
        EXPECT_TRUE(shop.shown(c.select)) << c.tap << ": always owned";
    }
}

TEST(Shop, BuyingNeedsThePriceAndHidesTheLockAndTheBuyButtonWithoutSelecting) {
    struct Case {
        const char* what;
        int money;
        const char* tap;
        const char* ownedKey;
        const char* lock;
        const char* buy;
        // What the purchase should take from the money; 0 marks a case in which it must be
        // refused.
        int price;
    };
    // Sword 3 costs 100: with 100 it is bought and 0 is left, with 99 it is refused and 99 stays.
    // Sword 7 leaves 130 of 150, shield 4 leaves 50, and the wolf takes the whole 250.
    const Case cases[] = {
        {"sword 3 at its price", 100, "Kilic3Sec", "Kilic3Acik", "Kilit3", "SatinAlButton", 100},
        {"sword 3 one short", 99, "Kilic3Sec", "Kilic3Acik", "Kilit3", "SatinAlButton", 0},
        {"sword 7 on pair 3", 150, "Kilic7Sec", "Kilic7Acik", "Kilit12", "SatinAlButton3", 20},
        {"shield 4 on pair 2", 150, "Kalkan4Sec", "Kalkan4Acik", "Kilit8", "SatinAlButton2", 100},
        {"the wolf", 250, "BozkurtSec", "BozkurtAcik", "Kilit10", "SatinAlButton", 250},
        {"armour 2", 199, "Armor2Sec", "Armor2Acik", "Kilit16", "SatinAlButton", 0},
    };
    for (const Case& c : cases) {
        Shop shop(c.money);
        shop.tap(c.tap);
        // The buy button comes up even when the money is short, because the price is weighed only
        // at the purchase.
        EXPECT_TRUE(shop.shown(c.buy)) << c.what;
        shop.tap("SatınAl");
        // A refusal must change nothing: the money stays, the owned key reads 0, and the lock and
        // the buy button remain on show.
        bool bought = c.price > 0;
        EXPECT_EQ(shop.money(), c.money - c.price) << c.what;
        EXPECT_EQ(shop.plainKey(c.ownedKey), bought ? 1 : 0) << c.what;
        EXPECT_EQ(shop.shown(c.lock), !bought) << c.what;
        EXPECT_EQ(shop.shown(c.buy), !bought) << c.what;
        EXPECT_FALSE(shop.shown("SecimButton")) << c.what << ": a purchase does not offer the select";
        // Asks whether the key exists and not for its value, since even a stored 0 would mean that
        // a selection had been written.
        for (const char* selection : {"Kilic3", "Kilic7", "Kalkan4", "Bozkurt", "Armor2"})
            EXPECT_FALSE(shop.world.service<StoreService>().plain().exists(selection)) << c.what;
    }
}

TEST(Shop, ConsumablesCanBeBoughtAgainAndAreNeverSelected) {
    // Enough for one potion at 3 and one bundle of arrows at 2: the money goes from 5 to 2 to 0,
    // and the third purchase finds nothing left.
    Shop shop(5);
    // The starting amounts are read and not assumed, so only the differences count: one potion in
    // the plain store, fifty arrows in the guarded one.
    int potions = shop.plainKey("CurrentHeal");
    int arrows = shop.guardedKey("CurrentArrow");
    shop.tap("SifaSec");
    EXPECT_TRUE(shop.shown("SatinAlButton"));
    shop.tap("SatınAl");
    EXPECT_EQ(shop.money(), 2);
    EXPECT_EQ(shop.plainKey("CurrentHeal"), potions + 1);
    EXPECT_FALSE(shop.shown("SatinAlButton")) << "one tap on the item for each purchase";
    shop.tap("OkSec");
    shop.tap("SatınAl");
    EXPECT_EQ(shop.money(), 0);
    EXPECT_EQ(shop.guardedKey("CurrentArrow"), arrows + 50);
    shop.tap("OkSec");
    shop.tap("SatınAl");
    EXPECT_EQ(shop.guardedKey("CurrentArrow"), arrows + 50) << "no money, no arrows";
    shop.tap("Secim");
    EXPECT_FALSE(shop.world.service<StoreService>().plain().exists("Ok"));
}

TEST(Shop, SelectingWritesTheWholeFamilyToBothStores) {
    // No money is needed to select: the Acik key alone makes sword 7 eligible.
    Shop shop(0, {"Kilic7Acik"});
    shop.tap("Kilic7Sec");
    EXPECT_TRUE(shop.shown("SecimButton3"));
    shop.tap("Secim");
    // The zeros matter as much as the 1. Silah takes the last sword key that is set, so an older
    // choice left at 1 could win over the new one.
    for (int n = 1; n <= 8; ++n) {
        std::string key = "Kilic" + std::to_string(n);
        EXPECT_EQ(shop.plainKey(key), n == 7 ? 1 : 0) << key;
        EXPECT_EQ(shop.guardedKey(key), n == 7 ? 1 : 0) << key;
    }
    EXPECT_FALSE(shop.shown("SecimButton3"));

    shop.tap("Kalkan1Sec");
    shop.tap("Secim");
    EXPECT_EQ(shop.guardedKey("Kalkan1"), 1);
    EXPECT_EQ(shop.guardedKey("Kilic7"), 1) << "other families keep their choice";
}

TEST(Shop, StaleButtonsOfAnotherPairNeitherChargeAnOwnedItemNorChooseAnUnownedOne) {
    // Shield 3 owned; tapping sword 2 shows pair 1's buy; tapping shield 3 leaves it standing.
    Shop shop(100, {"Kalkan3Acik"});
    shop.tap("Kilic2Sec");
    shop.tap("Kalkan3Sec");
    EXPECT_TRUE(shop.shown("SatinAlButton"));
    // SatınAl goes by the item tapped last, shield 3, and not by the one whose button is showing.
    // There is money in the store, so a charge would be seen in the total.
    shop.tap("SatınAl");
    EXPECT_EQ(shop.money(), 100) << "the highlighted shield is owned: nothing to pay";

    // Sword 2 not owned; tapping shield 1 shows pair 2's select, then sword 2 leaves it standing.
    Shop other(0);
    other.tap("Kalkan1Sec");
    other.tap("Kilic2Sec");
    EXPECT_TRUE(other.shown("SecimButton2"));
    // Secim also goes by the last tap, here sword 2, and has to check ownership itself, because
    // the button on show was put there by shield 1.
    other.tap("Secim");
    EXPECT_FALSE(other.world.service<StoreService>().plain().exists("Kilic2"))
        << "an unowned item is not chosen";
    EXPECT_FALSE(other.world.service<StoreService>().guarded().exists("Kilic2"));
}

TEST(Shop, ABuyAndASelectThroughTheGameWriteMoneyOwnershipAndTheFamilyWithTheirSaves) {
    TempDir dir;
    std::string data = (dir.path / "data").string();
    std::filesystem::create_directories(data);
    // This run stores the money and the next one, a separate process, reads it from the same data
    // directory.
    ASSERT_EQ(runSteppe("store --data-dir " + data + " set guarded CurrentMoney 150").exitCode, 0);
    std::string trace = (dir.path / "t.jsonl").string();
    RunResult run = runSteppe("--headless --scene Shop --scenes " + kSource +
                              "/tests/fixtures/scenes --data-dir " + data + " --input " + kSource +
                              "/tests/fixtures/scripts/buy3.json --trace " + trace + " --seconds 3");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> seen;
    std::ifstream in(trace);
    // Writes made before the first click belong to the start of the program and are left out of
    // the comparison.
    bool afterFirstClick = false;
    for (std::string line; std::getline(in, line);) {
        auto l = nlohmann::json::parse(line);
        if (l["kind"] == "click") afterFirstClick = true;
        if (!afterFirstClick || l["kind"] != "store") continue;
        std::string op = l["op"];
        // A save is kept as the bare word; only the other operations have their store, key and
        // value read.
        seen.push_back(op == "save"
                           ? "save"
                           : std::string(l["store"]) + " " + std::string(l["key"]) + "=" + l["value"].dump());
    }
    // 150 less the price of 100 is 50, then come ownership and a save. The selection writes Kilic1
    // to Kilic8 to the plain store and again to the guarded one, with 1 only for sword 3, and
    // saves once more. The lists are compared whole, so an extra write or another order fails too.
    std::vector<std::string> expected = {"guarded CurrentMoney=50", "plain Kilic3Acik=1", "save"};
    for (const char* store : {"plain", "guarded"})
        for (int n = 1; n <= 8; ++n)
            expected.push_back(std::string(store) + " Kilic" + std::to_string(n) + "=" +
                               (n == 3 ? "1" : "0"));
    expected.push_back("save");
    EXPECT_EQ(seen, expected);
}

TEST(Shop, ValidateRefusesAShopWithoutALockOrAManager) {
    struct Case {
        const char* what;
        const char* objectName;
        const char* component;
        const char* field; // empty: the whole component goes
        const char* named;
    };
    const Case cases[] = {
        {"a lock", "Shop", "EnvanterSecim", "Kilit3", "Kilit3"},
        {"a buy button", "Shop", "EnvanterSecim", "SatinAlButton2", "SatinAlButton2"},
        {"the arrow manager", "Managers", "ArrowManager", "", "ArrowManager"},
        {"the money manager", "Managers", "MoneyManager", "", "MoneyManager"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // The ordered type keeps the fixture's key order when the changed copy is written out. It
        // is read afresh for each case, so the damage does not add up.
        nlohmann::ordered_json scene;
        std::ifstream(kSource + "/tests/fixtures/scenes/Shop.json") >> scene;
        for (auto& object : scene["objects"]) {
            if (object["name"] != c.objectName) continue;
            auto& components = object["components"];
            for (size_t i = 0; i < components.size(); ++i) {
                if (components[i]["type"] != c.component) continue;
                if (*c.field)
                    components[i].erase(c.field);
                else
                    components.erase(i);
                // Leaves the loop straight after the erase, as the indexes behind a removed
                // component have shifted.
                break;
            }
        }
        std::string file = (dir.path / "Shop.json").string();
        // The stream is a temporary and closes at the end of this statement, so the program
        // started next finds the complete file.
        std::ofstream(file) << scene.dump(1);
        RunResult run = runSteppe("validate " + file);
        EXPECT_EQ(run.exitCode, 2) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.named), std::string::npos) << c.what << "\n" << run.output;
    }
    // The control case: without it, a validate that refused every scene would pass the loop above.
    EXPECT_EQ(runSteppe("validate " + kSource + "/tests/fixtures/scenes/Shop.json").exitCode, 0);
}

} // namespace
} // namespace steppe::testing
