/*
 * Runs the shop from one table whose rows tie an item's highlight action to its flag, ownership
 * key, button pair, lock, price and selection key. A highlight sets one flag and offers the select
 * or buy button; SatınAl and Secim take no argument and find the item through that flag, so a
 * highlight must come first. Buying pays through the money manager and records ownership in the
 * plain store; selecting writes the family's selection keys. Start comes before both, as it finds
 * the managers. The static queries at the end read the same table without an instance.
 */
#include "equipment/EnvanterSecim.h"

#include "platform/engine/SceneView.h"
#include "platform/engine/World.h"
#include "platform/storage/SelectionKeys.h"
#include "platform/storage/StoreService.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace steppe {

namespace {

// ByKey asks the plain store, Always needs no key, and Never marks consumables, which can be
// bought again and again.
enum class Owned { ByKey, Always, Never };
// Items of one family share a list of selection keys. Potion and Arrows have no such list; they
// only pick their branch in SatınAl.
enum class Family { Sword, Shield, Bow, Armor, Wolf, Potion, Arrows };

// The first key of each list is the family's default in isEquipped, so the order counts.
constexpr std::array<std::string_view, 8> kSwords = {"Kilic1", "Kilic2", "Kilic3", "Kilic4",
                                                     "Kilic5", "Kilic6", "Kilic7", "Kilic8"};
constexpr std::array<std::string_view, 7> kShields = {"Kalkan1", "Kalkan2", "Kalkan3", "Kalkan4",
                                                      "Kalkan5", "Kalkan6", "Kalkan7"};
constexpr std::array<std::string_view, 3> kBows = {"Yay1", "Yay2", "Yay3"};
constexpr std::array<std::string_view, 3> kArmors = {"Armor1", "Armor2", "Armor3"};
constexpr std::array<std::string_view, 1> kWolf = {"Bozkurt"};

// The span points into the constant arrays above, so it stays valid after the return. It is empty
// for Potion and Arrows.
std::span<const std::string_view> familyKeys(Family family) {
    switch (family) {
    case Family::Sword:
        return kSwords;
    case Family::Shield:
        return kShields;
    case Family::Bow:
        return kBows;
    case Family::Armor:
        return kArmors;
    case Family::Wolf:
        return kWolf;
    default:
        return {};
    }
}

} // namespace

// One row of the shop: the item's highlight action, its flag, when it counts as owned, its button pair,
// its lock, its price (0: not sold), and the selection key it writes.
struct EnvanterSecim::Item {
    // Both the name the highlight method is registered under and the key that priceOf and
    // isEquipped search by.
    const char* action;
    bool EnvanterSecim::*flag;
    Owned owned;
    // Null in rows that are Always or Never, so it may be read only for ByKey rows.
    const char* ownedKey;
    // 1 to 3, the set of select and buy buttons that serves the item.
    int pair;
    // Null for an item that has no lock. A ByKey row with a price must name one, because SatınAl
    // follows this pointer without a test.
    ObjectRef EnvanterSecim::*lock;
    int price;
    Family family;
    // Null for consumables, which cannot be selected.
    const char* selection;

    bool consumable() const { return owned == Owned::Never; }
};

namespace {

using Item = EnvanterSecim::Item;

// A row's position is also the template argument of its highlight method, and searches take the
// first match, so flags and action names must be unique. Bow 1 has no ownership key of its own: it
// shares "Kilic1Acik" and so is owned together with sword 1.
const std::array<Item, 24> kItems = {{
    {"Kilic1Sec", &EnvanterSecim::Klc1, Owned::ByKey, "Kilic1Acik", 1, nullptr, 0, Family::Sword, "Kilic1"},
    {"Kilic2Sec", &EnvanterSecim::Klc2, Owned::ByKey, "Kilic2Acik", 1, &EnvanterSecim::Kilit2, 50,
     Family::Sword, "Kilic2"},
    {"Kilic3Sec", &EnvanterSecim::Klc3, Owned::ByKey, "Kilic3Acik", 1, &EnvanterSecim::Kilit3, 100,
     Family::Sword, "Kilic3"},
    {"Kilic4Sec", &EnvanterSecim::Klc4, Owned::ByKey, "Kilic4Acik", 1, &EnvanterSecim::Kilit4, 150,
     Family::Sword, "Kilic4"},
    {"Kilic5Sec", &EnvanterSecim::Klc5, Owned::ByKey, "Kilic5Acik", 1, &EnvanterSecim::Kilit5, 250,
     Family::Sword, "Kilic5"},
    {"Kilic6Sec", &EnvanterSecim::Klc6, Owned::ByKey, "Kilic6Acik", 3, &EnvanterSecim::Kilit11, 10,
     Family::Sword, "Kilic6"},
    {"Kilic7Sec", &EnvanterSecim::Klc7, Owned::ByKey, "Kilic7Acik", 3, &EnvanterSecim::Kilit12, 20,
     Family::Sword, "Kilic7"},
    {"Kilic8Sec", &EnvanterSecim::Klc8, Owned::ByKey, "Kilic8Acik", 3, &EnvanterSecim::Kilit13, 30,
     Family::Sword, "Kilic8"},
    {"Armor1Sec", &EnvanterSecim::Armr1, Owned::Always, nullptr, 1, nullptr, 0, Family::Armor, "Armor1"},
    {"Armor2Sec", &EnvanterSecim::Armr2, Owned::ByKey, "Armor2Acik", 1, &EnvanterSecim::Kilit16, 200,
     Family::Armor, "Armor2"},
    {"Armor3Sec", &EnvanterSecim::Armr3, Owned::ByKey, "Armor3Acik", 1, &EnvanterSecim::Kilit15, 300,
     Family::Armor, "Armor3"},
    {"Kalkan1Sec", &EnvanterSecim::Kalkan1, Owned::ByKey, "Kalkan1Acik", 2, nullptr, 0, Family::Shield,
     "Kalkan1"},
    {"Kalkan2Sec", &EnvanterSecim::Kalkan2, Owned::ByKey, "Kalkan2Acik", 2, &EnvanterSecim::Kilit6, 30,
     Family::Shield, "Kalkan2"},
    {"Kalkan3Sec", &EnvanterSecim::Kalkan3, Owned::ByKey, "Kalkan3Acik", 2, &EnvanterSecim::Kilit7, 60,
     Family::Shield, "Kalkan3"},
    {"Kalkan4Sec", &EnvanterSecim::Kalkan4, Owned::ByKey, "Kalkan4Acik", 2, &EnvanterSecim::Kilit8, 100,
     Family::Shield, "Kalkan4"},
    {"Kalkan5Sec", &EnvanterSecim::Kalkan5, Owned::ByKey, "Kalkan5Acik", 2, &EnvanterSecim::Kilit9, 200,
     Family::Shield, "Kalkan5"},
    {"Kalkan6Sec", &EnvanterSecim::Kalkan6, Owned::ByKey, "Kalkan6Acik", 3, &EnvanterSecim::KilitKalkan6, 50,
     Family::Shield, "Kalkan6"},
    {"Kalkan7Sec", &EnvanterSecim::Kalkan7, Owned::ByKey, "Kalkan7Acik", 3, &EnvanterSecim::KilitKalkan7, 120,
     Family::Shield, "Kalkan7"},
    {"Yay1Sec", &EnvanterSecim::Yay1, Owned::ByKey, "Kilic1Acik", 1, nullptr, 0, Family::Bow, "Yay1"},
    {"Yay2Sec", &EnvanterSecim::Yay2, Owned::ByKey, "Yay2Acik", 1, &EnvanterSecim::KilitYay, 100, Family::Bow,
     "Yay2"},
    {"Yay3Sec", &EnvanterSecim::Yay3, Owned::ByKey, "Yay3Acik", 1, &EnvanterSecim::Kilit14, 150, Family::Bow,
     "Yay3"},
    {"BozkurtSec", &EnvanterSecim::Bozkurt, Owned::ByKey, "BozkurtAcik", 1, &EnvanterSecim::Kilit10, 250,
     Family::Wolf, "Bozkurt"},
    {"SifaSec", &EnvanterSecim::Sifa, Owned::Never, nullptr, 1, nullptr, 3, Family::Potion, nullptr},
    {"OkSec", &EnvanterSecim::Ok, Owned::Never, nullptr, 1, nullptr, 2, Family::Arrows, nullptr},
}};

// Without one of them a purchase would take the money and give nothing.
void checkManagers(const EnvanterSecim&, const SceneView& scene, ValidationReport& report) {
    if (!scene.findObjectOfType<MoneyManager>()) report.refuse("the scene has no MoneyManager to pay from");
    if (!scene.findObjectOfType<CanManager>())
        report.refuse("the scene has no CanManager to keep the potions");
    if (!scene.findObjectOfType<ArrowManager>())
        report.refuse("the scene has no ArrowManager to keep the arrows");
}

} // namespace

// The highlight methods take their names from the table, so a new row registers its action by
// itself, while its flag and lock still need a field line here.
void EnvanterSecim::describe(Describe<EnvanterSecim>& d) {
    d.field("Yay1", &EnvanterSecim::Yay1);
    d.field("Yay2", &EnvanterSecim::Yay2);
    d.field("Yay3", &EnvanterSecim::Yay3);
    d.field("Klc1", &EnvanterSecim::Klc1);
    d.field("Klc2", &EnvanterSecim::Klc2);
    d.field("Klc3", &EnvanterSecim::Klc3);
    d.field("Klc4", &EnvanterSecim::Klc4);
    d.field("Klc5", &EnvanterSecim::Klc5);
    d.field("Klc6", &EnvanterSecim::Klc6);
    d.field("Klc7", &EnvanterSecim::Klc7);
    d.field("Klc8", &EnvanterSecim::Klc8);
    d.field("Armr1", &EnvanterSecim::Armr1);
    d.field("Armr2", &EnvanterSecim::Armr2);
    d.field("Armr3", &EnvanterSecim::Armr3);
    d.field("Kalkan1", &EnvanterSecim::Kalkan1);
    d.field("Kalkan2", &EnvanterSecim::Kalkan2);
    d.field("Kalkan3", &EnvanterSecim::Kalkan3);
    d.field("Kalkan4", &EnvanterSecim::Kalkan4);
    d.field("Kalkan5", &EnvanterSecim::Kalkan5);
    d.field("Kalkan6", &EnvanterSecim::Kalkan6);
    d.field("Kalkan7", &EnvanterSecim::Kalkan7);
    d.field("Bozkurt", &EnvanterSecim::Bozkurt);
    d.field("Sifa", &EnvanterSecim::Sifa);
    d.field("Ok", &EnvanterSecim::Ok);
    d.field("Kilit2", &EnvanterSecim::Kilit2).required();
    d.field("Kilit3", &EnvanterSecim::Kilit3).required();
    d.field("Kilit4", &EnvanterSecim::Kilit4).required();
    d.field("Kilit5", &EnvanterSecim::Kilit5).required();
    d.field("Kilit6", &EnvanterSecim::Kilit6).required();
    d.field("Kilit7", &EnvanterSecim::Kilit7).required();
    d.field("Kilit8", &EnvanterSecim::Kilit8).required();
    d.field("Kilit9", &EnvanterSecim::Kilit9).required();
    d.field("Kilit10", &EnvanterSecim::Kilit10).required();
    d.field("Kilit11", &EnvanterSecim::Kilit11).required();
    d.field("Kilit12", &EnvanterSecim::Kilit12).required();
    d.field("Kilit13", &EnvanterSecim::Kilit13).required();
    d.field("Kilit14", &EnvanterSecim::Kilit14).required();
    d.field("Kilit15", &EnvanterSecim::Kilit15).required();
    d.field("Kilit16", &EnvanterSecim::Kilit16).required();
    d.field("KilitYay", &EnvanterSecim::KilitYay).required();
    d.field("KilitKalkan6", &EnvanterSecim::KilitKalkan6).required();
    d.field("KilitKalkan7", &EnvanterSecim::KilitKalkan7).required();
    d.field("SecimButton", &EnvanterSecim::SecimButton).required();
    d.field("SatinAlButton", &EnvanterSecim::SatinAlButton).required();
    d.field("SecimButton2", &EnvanterSecim::SecimButton2).required();
    d.field("SatinAlButton2", &EnvanterSecim::SatinAlButton2).required();
    d.field("SecimButton3", &EnvanterSecim::SecimButton3).required();
    d.field("SatinAlButton3", &EnvanterSecim::SatinAlButton3).required();
    d.field("theMM", &EnvanterSecim::theMM);
    d.field("theCM", &EnvanterSecim::theCM);
    d.field("theAM", &EnvanterSecim::theAM);
    d.field("onShortOfMoney", &EnvanterSecim::onShortOfMoney);
    // One highlight action per row of the shop's table, named as the row says.
    [&]<std::size_t... Row>(std::index_sequence<Row...>) {
        (d.method(kItems[Row].action, &EnvanterSecim::highlightRow<Row>), ...);
    }
    (std::make_index_sequence<kItems.size()>{});
    d.method("SatınAl", &EnvanterSecim::SatınAl);
    d.method("Secim", &EnvanterSecim::Secim);
    d.method("SetFalseAllBools", &EnvanterSecim::SetFalseAllBools);
    d.checkScene(&checkManagers);
}

void EnvanterSecim::Start() {
    PlainStore& plain = world().service<StoreService>().plain();
    // What the last visit bought is on disk before the shop opens.
    plain.save();
    // No item is highlighted yet.
    for (int pair = 1; pair <= 3; ++pair) {
        if (selectButton(pair)) selectButton(pair)->setActive(false);
        if (buyButton(pair)) buyButton(pair)->setActive(false);
    }
    // The managers the shop pays through.
    theMM = world().findObjectOfType<MoneyManager>();
    theCM = world().findObjectOfType<CanManager>();
    theAM = world().findObjectOfType<ArrowManager>();
    // Sword 1 and shield 1 (and so bow 1) are always owned.
    plain.setInt("Kilic1Acik", 1);
    // If these keys did not read 1, highlighting sword 1 or shield 1 would offer the buy button,
    // and with a price of 0 pressing it would buy nothing.
    plain.setInt("Kalkan1Acik", 1);
    // Time runs in the shop.
    world().setTimeScale(1);
    // A lock covers every item not owned yet.
    for (const Item& item : kItems) {
        // Besides rows with nothing to cover, this passes over armour 1 and the consumables, whose
        // ownership key is null and must not reach the store.
        if (!item.lock) continue;
        ObjectRef& lock = this->*item.lock;
        // Set both ways: with "Kilic2Acik" at 1 the lock Kilit2 is hidden, with any other value it
        // is shown, whatever state the scene gave it.
        if (lock) lock->setActive(plain.getInt(item.ownedKey) != 1);
    }
}

// Registered actions carry no argument, so each row gets a method of its own with the row number
// built in: highlightRow<1> is "Kilic2Sec".
template <std::size_t Row>
void EnvanterSecim::highlightRow() {
    highlight(kItems[Row]);
}

// Returns the field itself, which may be empty, so callers test it before use. Any pair other than
// 1 or 2 gives the third.
ObjectRef& EnvanterSecim::selectButton(int pair) {
    return pair == 1 ? SecimButton : pair == 2 ? SecimButton2 : SecimButton3;
}

ObjectRef& EnvanterSecim::buyButton(int pair) {
    return pair == 1 ? SatinAlButton : pair == 2 ? SatinAlButton2 : SatinAlButton3;
}

// ByKey leaves the switch for the store read below; the other two answer before their null key
// could be used.
bool EnvanterSecim::owned(const Item& item) {
    switch (item.owned) {
    case Owned::Always:
        return true;
    case Owned::Never:
        return false;
    case Owned::ByKey:
        break;
    }
    return world().service<StoreService>().plain().getInt(item.ownedKey) == 1;
}

// Returns the first flagged row in table order, or null when nothing is highlighted. The pointer
// leads into the constant table and stays valid.
const EnvanterSecim::Item* EnvanterSecim::highlighted() const {
    for (const Item& item : kItems)
        if (this->*item.flag) return &item;
    return nullptr;
}

// Switches only the buttons of the item's own pair; those of the other pairs keep their state. A
// button left over from an earlier highlight can therefore still be pressed, which is why SatınAl
// and Secim check ownership themselves.
void EnvanterSecim::highlight(const Item& item) {
    // Only this item is highlighted.
    SetFalseAllBools();
    this->*item.flag = true;
    // Consumables are always bought, on pair 1.
    if (item.consumable()) {
        if (SecimButton) SecimButton->setActive(false);
        if (SatinAlButton) SatinAlButton->setActive(true);
        return;
    }
    // Exactly one button of the pair is offered: for sword 6 not yet owned, SecimButton3 goes off
    // and SatinAlButton3 comes on.
    bool have = owned(item);
    if (selectButton(item.pair)) selectButton(item.pair)->setActive(have);
    if (buyButton(item.pair)) buyButton(item.pair)->setActive(!have);
}

// Buys the highlighted item. Gold equal to the price is enough: at a price of 50, 49 raises
// onShortOfMoney and 50 buys. With no highlight, a price of 0 or no money manager, the press only
// saves.
void EnvanterSecim::SatınAl() {
    PlainStore& plain = world().service<StoreService>().plain();
    const Item* item = highlighted();
    // Only what is sold, and only with the money for it.
    if (item && item->price > 0 && theMM && theMM->currentGold < item->price) onShortOfMoney.invoke();
    if (item && item->price > 0 && theMM && theMM->currentGold >= item->price) {
        if (item->family == Family::Potion) {
            if (theCM) theCM->AddCan(1);
            // Repeats the 3 of the table row, which the gold test and priceOf use, so the two must
            // change together; the same holds for the 2 of the arrows.
            theMM->ReduceMoney(3);
            // One highlight buys one potion: the button comes back when the item is highlighted
            // again.
            if (SatinAlButton) SatinAlButton->setActive(false);
        } else if (item->family == Family::Arrows) {
            if (theAM) theAM->AddArrow(50);
            theMM->ReduceMoney(2);
            if (SatinAlButton) SatinAlButton->setActive(false);
        } else if (!owned(*item)) {
            // An owned item is never charged again, whichever stale buy button is pressed.
            theMM->ReduceMoney(item->price);
            // From here on owned() is true, so a second press charges nothing, and the next Start
            // leaves the lock hidden.
            plain.setInt(item->ownedKey, 1);
            if (ObjectRef& lock = this->*item->lock) lock->setActive(false);
            // The select button is not raised here; highlighting the item again offers it.
            if (buyButton(item->pair)) buyButton(item->pair)->setActive(false);
        }
    }
    // Saved after every press, bought or not.
    plain.save();
}

// Chooses the highlighted item. Without a highlight, or for a consumable or an item not owned, no
// selection key is written.
void EnvanterSecim::Secim() {
    StoreService& stores = world().service<StoreService>();
    const Item* item = highlighted();
    // Only an owned item is chosen, whichever stale select button is pressed.
    if (item && !item->consumable() && owned(*item)) {
        // The whole family goes along with the chosen key: for shield 3 that is "Kalkan1" to
        // "Kalkan7" and "Kalkan3".
        writeSelection(stores.stores(), familyKeys(item->family), item->selection);
        // Chosen now: its select button goes.
        if (selectButton(item->pair)) selectButton(item->pair)->setActive(false);
    }
    // Saved after every press, chosen or not.
    stores.plain().save();
}

namespace {

// Compares the text, not the pointers, and needs an exact match; an unknown action gives null,
// which both callers test.
const Item* listed(std::string_view action) {
    for (const Item& item : kItems)
        if (action == item.action) return &item;
    return nullptr;
}

} // namespace

// An unknown action and an item that is not sold both give 0; "Kilic5Sec" gives 250.
int EnvanterSecim::priceOf(std::string_view action) {
    const Item* item = listed(action);
    return item ? item->price : 0;
}

// Looks at selection only, not at ownership. With no shield key at 1, "Kalkan1Sec" is true and
// "Kalkan2Sec" false; once only "Kalkan4" reads 1, "Kalkan4Sec" alone is true among the shields.
bool EnvanterSecim::isEquipped(const PlainStore& plain, std::string_view action) {
    const Item* item = listed(action);
    // Consumables stop here, before their null selection key could reach the store.
    if (!item || !item->selection) return false;
    if (plain.getInt(item->selection) == 1) return true;
    std::span<const std::string_view> family = familyKeys(item->family);
    // The wolf has no default: he comes only when chosen.
    if (family.size() < 2 || family.front() != item->selection) return false;
    // Only a family's first item gets this far, its own key not being 1; it counts as equipped
    // unless another key of the family reads 1.
    return std::none_of(family.begin(), family.end(),
                        [&](std::string_view key) { return plain.getInt(key) == 1; });
}

// Clears the flags but leaves the buttons as they are. Until the next highlight, SatınAl and Secim
// find no item and only save.
void EnvanterSecim::SetFalseAllBools() {
    for (const Item& item : kItems)
        this->*item.flag = false;
}

STEPPE_COMPONENT(EnvanterSecim)

} // namespace steppe
