/*
 * Checks how an ItemManager carries, counts and equips items, through both its return values and
 * the "item" lines it traces. A helper loads one object with the given start items, and the tests
 * then call the manager directly. Expected lines include the frame number, so the steps taken
 * before a call matter. Several tests clear the trace first, to leave only what the calls under
 * test write. The item ids refer to the game's own ItemList, which the first test samples.
 */
#include "platform/combatkit/ItemManager.h"
#include "platform/combatkit/ItemList.h"
#include "tests/platform/combatkit/CombatFixture.h"

#include <gmock/gmock.h>

namespace steppe::testing {
namespace {

using ::testing::ElementsAre;

// The area is Json rather than int so that nullptr can be given for items without an area, such as
// arrows. The keys must match exactly what lines() leaves in a traced line.
Json itemLine(int frame, const char* op, int id, Json area, int amount) {
    return {{"frame", frame}, {"op", op}, {"id", id}, {"area", area}, {"amount", amount}};
}

class ItemManagerTest : public CombatTest {
protected:
    ItemManager& hero(Json startItems = Json::array()) {
        load(Json::array({{{"name", "Karakter"},
                           {"components", {{{"type", "ItemManager"}, {"startItems", startItems}}}}}}));
        return component<ItemManager>("Karakter");
    }
};

TEST_F(ItemManagerTest, TheGamesItemListHoldsTheCatalogue) {
    ItemList& list = world.service<ItemList>();
    struct Expected {
        int id;
        ItemKind kind;
        int area;
    };
    // In this sample swords and the bow share area 0 and shields use area 1, while arrows have no
    // area and so cannot be equipped.
    for (Expected e :
         {Expected{23, ItemKind::Sword, 0}, Expected{5, ItemKind::Sword, 0},
          Expected{29, ItemKind::Shield, 1}, Expected{2, ItemKind::Shield, 1}, Expected{0, ItemKind::Bow, 0},
          Expected{21, ItemKind::Arrow, ItemDefinition::kNoArea}}) {
        const ItemDefinition* item = list.find(e.id);
        ASSERT_NE(item, nullptr) << e.id;
        EXPECT_EQ(item->kind, e.kind) << e.id;
        EXPECT_EQ(item->area, e.area) << e.id;
    }
    EXPECT_FLOAT_EQ(list.find(27)->value("damage"), 200);
    EXPECT_FLOAT_EQ(list.find(32)->value("defence"), 8);
    // An unknown id gives null and no exception.
    EXPECT_EQ(list.find(99), nullptr);
}

TEST_F(ItemManagerTest, AddEquipAndUnequipEachWriteAnItemLine) {
    auto& items = hero();
    steps(1);
    EXPECT_TRUE(items.addItem(23, 1, false));
    EXPECT_TRUE(items.addItem(29, 1, true)); // auto-equip puts the shield into its own area
    EXPECT_TRUE(items.addItem(21, 50, false));
    EXPECT_TRUE(items.addItem(21, 9999, false));
    EXPECT_TRUE(items.equip(23, 0));
    EXPECT_TRUE(items.equip(23, 0)); // already held: nothing new
    items.unequip(1);
    items.unequip(1); // empty area: nothing
    EXPECT_EQ(items.equipped(0), 23);
    EXPECT_EQ(items.equipped(1), ItemManager::kEmpty);
    // Arrows add up: 50 + 9999 = 10049.
    EXPECT_EQ(items.amountOf(21), 10049);
    // Eight calls give seven lines: the auto-equip adds one, right after its own add, and the
    // repeated equip and repeated unequip add none.
    EXPECT_THAT(lines("item"),
                ElementsAre(itemLine(1, "add", 23, 0, 1), itemLine(1, "add", 29, 1, 1),
                            itemLine(1, "equip", 29, 1, 1), itemLine(1, "add", 21, nullptr, 50),
                            itemLine(1, "add", 21, nullptr, 9999), itemLine(1, "equip", 23, 0, 1),
                            itemLine(1, "unequip", 29, 1, 1)));
}

TEST_F(ItemManagerTest, WeaponsShieldsAndBowsAreHeldOnceAndOnlyArrowsAreCounted) {
    auto& items = hero();
    steps(1);
    struct Case {
        int id;
        int given;
        int held;
    };
    // The cases run in order on one manager. The shield stays at 1 when 50 and then 0 are given,
    // and the second 50 arrows bring the count to 100.
    for (Case c : {Case{23, 50, 1}, Case{29, 50, 1}, Case{29, 0, 1}, Case{0, 3, 1}, Case{21, 50, 50},
                   Case{21, 50, 100}}) {
        EXPECT_TRUE(items.addItem(c.id, c.given, false)) << c.id;
        EXPECT_EQ(items.amountOf(c.id), c.held) << c.id << " given " << c.given;
    }
    // Only one sword is held, but the trace keeps the 50 that was asked for.
    EXPECT_EQ(lines("item").front(), itemLine(1, "add", 23, 0, 50)) << "the line names the amount given";
}

TEST_F(ItemManagerTest, EquippingAnItemNotCarriedLeavesTheAreaAndLogsOneInfoLine) {
    auto& items = hero({23});
    steps(1);
    ASSERT_TRUE(items.equip(23, 0));
    // Drops the line of the successful equip, so that the checks below see only the refused one.
    traced.clear();
    EXPECT_FALSE(items.equip(24, 0));
    EXPECT_EQ(items.equipped(0), 23);
    auto logs = lines("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["level"], "info");
    EXPECT_TRUE(lines("item").empty());
}

TEST_F(ItemManagerTest, EquippingOverAnItemUnequipsItFirst) {
    auto& items = hero({23, 20, 29});
    // Drops what loading the start items traced. No step is taken, so the expected lines carry
    // frame 0.
    traced.clear();
    items.equip(23, 0);
    items.equip(20, 0);
    EXPECT_EQ(items.equipped(0), 20);
    // Both swords use area 0, and the old one must be traced as unequipped before the new one is
    // equipped.
    EXPECT_THAT(lines("item"), ElementsAre(itemLine(0, "equip", 23, 0, 1), itemLine(0, "unequip", 23, 0, 1),
                                           itemLine(0, "equip", 20, 0, 1)));
}

TEST_F(ItemManagerTest, DeferredAddArrivesAtTheNextFrame) {
    auto& items = hero();
    steps(2);
    // Called after frame 2, this takes effect in frame 3. Until then the item cannot be found and
    // nothing is traced. The last argument also equips it on arrival.
    items.addItemLater(24, 1, true);
    EXPECT_EQ(items.findItem(24), nullptr);
    EXPECT_TRUE(lines("item").empty());
    steps(1);
    ASSERT_NE(items.findItem(24), nullptr);
    EXPECT_EQ(items.equipped(0), 24);
    EXPECT_THAT(lines("item"), ElementsAre(itemLine(3, "add", 24, 0, 1), itemLine(3, "equip", 24, 0, 1)));
}

TEST_F(ItemManagerTest, RefusesUnknownItemsAndEquipsOnlyWhatFits) {
    auto& items = hero({23, 21});
    steps(1);
    traced.clear();
    EXPECT_FALSE(items.addItem(77, 1, true));
    EXPECT_EQ(items.findItem(77), nullptr);
    // Read before the equip calls below, because equipping an item that is not carried logs an
    // info line of its own.
    auto logs = lines("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]["level"], "error");
    EXPECT_THAT(logs[0]["text"].get<std::string>(), ::testing::HasSubstr("77"));

    EXPECT_FALSE(items.equip(29, 1)); // not carried
    EXPECT_FALSE(items.equip(23, 1)); // a sword is no shield
    EXPECT_FALSE(items.equip(21, 0)); // arrows are not held
    EXPECT_EQ(items.equipped(0), ItemManager::kEmpty);
    EXPECT_EQ(items.equipped(1), ItemManager::kEmpty);
    EXPECT_TRUE(lines("item").empty());
    // Only the unknown id counts as an error; the three refused equips do not raise the count.
    EXPECT_EQ(world.log().errorCount(), 1);
}

} // namespace
} // namespace steppe::testing
