// The shop screen of the game's own menu, pressed as a player presses it: prices, the equipped marks, the
// item panels' numbers and the short-of-money notice, none of which changes what the shop sells or stores.
#include "equipment/EnvanterSecim.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>

namespace steppe::testing {
namespace {

constexpr double kFrame = 1.0 / 60;
const std::string kSource = STEPPE_SOURCE_DIR;

// Opens the shop through the menu's own button with a given purse, then lets a test press, wait
// and look. Tests reach the stores through stores() to compare what is saved with what is shown.
class MenuShop {
public:
    explicit MenuShop(int money)
        : world([] {
              // The options are made in a lambda because world is initialised before the
              // constructor's body runs and needs its content folder by then.
              WorldOptions o;
              o.contentDir = kSource + "/content";
              return o;
          }()) {
        // The purse is stored before the menu loads, so the shop starts from this amount.
        world.service<StoreService>().guarded().setInt("CurrentMoney", money);
        world.scenes().loadNow("Menu");
        world.step(kFrame);
        press("Magaza");
    }

    // Finds hidden objects too and gives null for an unknown name, unlike shown(), which relies on
    // find passing over what is switched off.
    GameObject* object(const std::string& name) const {
        for (GameObject* o : world.objects())
            if (o->name() == name) return o;
        return nullptr;
    }
    void press(const std::string& button) {
        GameObject* o = world.find(button);
        // A failed ASSERT returns from press only, and the calling test goes on, so the message
        // names the button. Only a button on show can be pressed, as for a player.
        ASSERT_TRUE(o && o->getComponent<Button>()) << button << " is not a shown button";
        o->getComponent<Button>()->press();
        world.step(kFrame);
    }
    void wait(double seconds) {
        // Adds up frames until the time is reached, so 1.9 s takes about 114 steps, and rounding
        // in the sum may add one. Checks should therefore keep a few frames away from a limit.
        for (double t = 0; t < seconds; t += kFrame)
            world.step(kFrame);
    }
    bool shown(const std::string& name) const { return world.find(name) != nullptr; }
    std::string text(const std::string& name) const {
        GameObject* o = object(name);
        // "?" stands for a missing object or one without a Text, so it cannot be taken for a price
        // or a number.
        return o && o->getComponent<Text>() ? o->getComponent<Text>()->text() : "?";
    }
    StoreService& stores() { return world.service<StoreService>(); }

    World world;
};

TEST(ShopBoard, EverySoldItemShowsTheShopsPriceAndOnlyTheDefaultsAreMarkedOnAFreshStore) {
    MenuShop shop(0);
    struct Case {
        const char* item;
        const char* price; // empty: not sold, no price shown
        bool equipped;
    };
    // The first sword, armour, shield and bow have no price and carry the mark; the other rows are
    // sold and unmarked.
    const Case cases[] = {{"Kilic1", "", true},      {"Kilic2", "50", false},  {"Kilic6", "10", false},
                          {"Armor1", "", true},      {"Armor3", "300", false}, {"Kalkan1", "", true},
                          {"Kalkan7", "120", false}, {"Yay1", "", true},       {"Yay3", "150", false},
                          {"Bozkurt", "250", false}, {"Sifa", "3", false},     {"Ok", "2", false}};
    for (const Case& c : cases) {
        // The tile's name is the stem for its parts: Item_Kilic2 gives Item_Kilic2_Fiyat for the
        // price and Item_Kilic2_Kusanildi for the mark.
        std::string tile = std::string("Item_") + c.item;
        // An empty price in the table means that the price object itself must be hidden, not that
        // it shows an empty text.
        EXPECT_EQ(shop.shown(tile + "_Fiyat"), *c.price != '\0') << c.item;
        if (*c.price) {
            EXPECT_EQ(shop.text(tile + "_Fiyat"), c.price) << c.item;
        }
        EXPECT_EQ(shop.shown(tile + "_Kusanildi"), c.equipped) << c.item;
    }
}

TEST(ShopBoard, ATappedItemShowsItsDamageAndDefence) {
    MenuShop shop(0);
    struct Case {
        const char* item;
        const char* damage;
        const char* defence;
    };
    // Sword and bow have damage, shield and armour defence; the number an item lacks must read 0
    // and not stay blank.
    for (Case c : {Case{"Kilic3", "75", "0"}, Case{"Kalkan5", "0", "10"}, Case{"Armor2", "0", "1000"},
                   Case{"Yay2", "160", "0"}}) {
        shop.press(std::string("Item_") + c.item);
        std::string panel = std::string("Info_") + c.item;
        EXPECT_TRUE(shop.shown(panel)) << c.item;
        EXPECT_EQ(shop.text(panel + "_Damage"), c.damage) << c.item;
        EXPECT_EQ(shop.text(panel + "_Defence"), c.defence) << c.item;
    }
}

// One short of the price: the notice for two seconds, and the purse, the locks and the keys as they were.
// At the price: the item is bought and nothing is noticed.
TEST(ShopBoard, ABuyShortOfMoneyShowsTheNoticeAndChangesNothing) {
    MenuShop shop(99);
    // The whole plain store is kept for comparison, so a key the failed purchase added or changed
    // anywhere would show at the end.
    auto before = shop.stores().plain().entries();
    // The tile comes first because the buy button acts on the item last tapped.
    shop.press("Item_Kilic3");
    shop.press("SatinAlButton");
    EXPECT_TRUE(shop.shown("ParaYetmedi"));
    EXPECT_FALSE(shop.text("ParaYetmediYazi").empty());
    EXPECT_EQ(shop.stores().guarded().getInt("CurrentMoney"), 99);
    EXPECT_EQ(shop.stores().plain().getInt("Kilic3Acik"), 0);
    EXPECT_TRUE(shop.shown("Kilit3"));
    // With the 0.2 s below, this puts one check on each side of the two seconds: about 1.9 s and
    // about 2.1 s after the press.
    shop.wait(1.9);
    EXPECT_TRUE(shop.shown("ParaYetmedi"));
    shop.wait(0.2);
    EXPECT_FALSE(shop.shown("ParaYetmedi"));
    EXPECT_EQ(shop.stores().plain().entries(), before);

    MenuShop rich(100);
    rich.press("Item_Kilic3");
    rich.press("SatinAlButton");
    EXPECT_FALSE(rich.shown("ParaYetmedi"));
    EXPECT_EQ(rich.stores().guarded().getInt("CurrentMoney"), 0);
    EXPECT_EQ(rich.stores().plain().getInt("Kilic3Acik"), 1);
}

// The mark follows the choice within the family and leaves the other families' marks where they were.
TEST(ShopBoard, ChoosingAnOwnedSwordMovesTheMarkToIt) {
    // Enough for Kilic2, which costs 50. Buying and choosing are separate steps, so the tile is
    // tapped again before SecimButton.
    MenuShop shop(60);
    shop.press("Item_Kilic2");
    shop.press("SatinAlButton");
    EXPECT_FALSE(shop.shown("Item_Kilic2_Kusanildi")) << "bought is not chosen";
    shop.press("Item_Kilic2");
    shop.press("SecimButton");
    EXPECT_TRUE(shop.shown("Item_Kilic2_Kusanildi"));
    EXPECT_FALSE(shop.shown("Item_Kilic1_Kusanildi"));
    EXPECT_TRUE(shop.shown("Item_Kalkan1_Kusanildi"));
    EXPECT_EQ(shop.stores().plain().getInt("Kilic2"), 1);
}

TEST(ShopBoard, TheEquippedRuleReadsTheSelectionKeys) {
    WorldOptions o;
    World world(o);
    PlainStore& plain = world.service<StoreService>().plain();
    // No key is stored, yet the first shield counts as equipped. It stops doing so once Kalkan6 is
    // 1, while Bozkurt has no such default and needs its own key.
    EXPECT_TRUE(EnvanterSecim::isEquipped(plain, "Kalkan1Sec"));
    EXPECT_FALSE(EnvanterSecim::isEquipped(plain, "BozkurtSec")) << "the wolf comes only when chosen";
    plain.setInt("Kalkan6", 1);
    plain.setInt("Bozkurt", 1);
    EXPECT_FALSE(EnvanterSecim::isEquipped(plain, "Kalkan1Sec"));
    EXPECT_TRUE(EnvanterSecim::isEquipped(plain, "Kalkan6Sec"));
    EXPECT_TRUE(EnvanterSecim::isEquipped(plain, "BozkurtSec"));
    EXPECT_FALSE(EnvanterSecim::isEquipped(plain, "SifaSec"));
    EXPECT_EQ(EnvanterSecim::priceOf("Kalkan6Sec"), 50);
    // Zero is the answer both for an item that is not sold and for an unknown name, so a caller
    // cannot tell the two apart by price.
    EXPECT_EQ(EnvanterSecim::priceOf("Kilic1Sec"), 0);
    EXPECT_EQ(EnvanterSecim::priceOf("NoSuchItem"), 0);
}

} // namespace
} // namespace steppe::testing
