/*
 * Keeps carried items as id and amount pairs, and the equipped ids in an array indexed by area;
 * what an id means is looked up in ItemList. Adds end in addItem, either directly or through a
 * queue that Update drains. An item must be carried before equip accepts it, so addItem records it
 * first and equips afterwards. State is changed before the matching event runs, so listeners see
 * the new state.
 */
#include "platform/combatkit/ItemManager.h"

#include "platform/combatkit/ItemList.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace steppe {

STEPPE_COMPONENT(ItemManager)

void ItemManager::describe(Describe<ItemManager>& d) {
    d.field("startItems", &ItemManager::startItems);
    d.field("animator", &ItemManager::animator);
    d.field("equipTrigger", &ItemManager::equipTrigger);
    d.field("onEquip", &ItemManager::onEquip);
    d.field("onUnequip", &ItemManager::onUnequip);
    // Scenes reach the one-argument wrapper under this name: it adds one piece and does not equip
    // it.
    d.method("AddItem", &ItemManager::addById);
    d.method("EquipItem", &ItemManager::equipById);
    d.method("Unequip", &ItemManager::unequip);
}

void ItemManager::Awake() {
    // Start items are carried but not equipped. An arrow id listed three times gives an amount of
    // 3, a sword id listed three times still 1.
    for (int id : startItems)
        addItem(id, 1, false);
}

void ItemManager::Update() {
    if (pending_.empty()) return;
    int frame = world().time().frameCount;
    // An add made during this frame waits for the next; adds made by the adds below do too.
    std::vector<PendingAdd> due;
    // Due adds are moved out before any of them runs, since addItem can run onEquip listeners that
    // queue more into pending_. An add queued at frame count 10 is kept while the count is 10 and
    // taken at 11.
    std::erase_if(pending_, [&](const PendingAdd& p) {
        if (p.frame >= frame) return false;
        due.push_back(p);
        return true;
    });
    for (const PendingAdd& p : due)
        addItem(p.id, p.amount, p.autoEquip);
}

void ItemManager::traceItem(const char* op, int id, int area, int amount) {
    // An item without an area is traced as null, not as -1.
    Json areaValue = area == ItemDefinition::kNoArea ? Json(nullptr) : Json(area);
    world().trace().write("item", {{"op", op}, {"id", id}, {"area", areaValue}, {"amount", amount}});
}

bool ItemManager::addItem(int id, int amount, bool autoEquip) {
    const ItemDefinition* item = world().service<ItemList>().find(id);
    if (!item) {
        world().log().error("Item " + std::to_string(id) + " is not in the item list; \"" +
                            gameObject().name() + "\" does not take it");
        return false;
    }
    // A hero holds one of each sword, shield and bow however many he is given; arrows are counted.
    bool heldOnce =
        item->kind == ItemKind::Sword || item->kind == ItemKind::Shield || item->kind == ItemKind::Bow;
    auto found =
        std::find_if(carried_.begin(), carried_.end(), [&](const CarriedItem& c) { return c.id == id; });
    // Adding 5 arrows to 10 gives 15; adding a second sword leaves its amount at 1.
    if (found == carried_.end())
        carried_.push_back({id, heldOnce ? 1 : amount});
    else if (!heldOnce)
        found->amount += amount;
    traceItem("add", id, item->area, amount);
    // Must follow the push above, because equip looks the item up in carried_. The add counts as
    // done whatever equip returns.
    if (autoEquip && item->area != ItemDefinition::kNoArea) equip(id, item->area, true);
    return true;
}

void ItemManager::addItemLater(int id, int amount, bool autoEquip) {
    pending_.push_back({id, amount, autoEquip, world().time().frameCount});
}

// The pointer leads into carried_, so a later add that grows the vector can invalidate it: use it
// at once, don't keep it.
const CarriedItem* ItemManager::findItem(int id) const {
    auto found =
        std::find_if(carried_.begin(), carried_.end(), [&](const CarriedItem& c) { return c.id == id; });
    return found != carried_.end() ? &*found : nullptr;
}

int ItemManager::amountOf(int id) const {
    const CarriedItem* item = findItem(id);
    return item ? item->amount : 0;
}

bool ItemManager::useItem(int id, int amount) {
    auto found =
        std::find_if(carried_.begin(), carried_.end(), [&](const CarriedItem& c) { return c.id == id; });
    if (found == carried_.end() || found->amount < amount) return false;
    // The entry stays in the list even at 0; amountOf then gives 0.
    found->amount -= amount;
    return true;
}

bool ItemManager::equip(int id, int area, bool withAnimation) {
    const CarriedItem* carried = findItem(id);
    const ItemDefinition* item = world().service<ItemList>().find(id);
    if (!carried || !item) {
        world().log().info("\"" + gameObject().name() + "\" carries no item " + std::to_string(id) +
                           " to equip");
        return false;
    }
    // Guards the array index below, and also turns away items without an area, whose -1 fails the
    // first test.
    if (area < 0 || area >= kAreas || item->area != area) {
        world().log().info("Item " + std::to_string(id) + " does not go into area " + std::to_string(area));
        return false;
    }
    // Equipping what is already there succeeds silently: no trace line, trigger or event.
    if (equipped_[size_t(area)] == id) return true;
    // Has to come before the new id is stored, or unequip would clear the new item instead of the
    // old one. Listeners therefore get onUnequip for the old item before onEquip for the new.
    unequip(area);
    equipped_[size_t(area)] = id;
    traceItem("equip", id, area, carried->amount);
    // The trigger is set only if the controller has that parameter; without it the item is still
    // equipped.
    if (withAnimation && animator && !equipTrigger.empty() &&
        animator->controller.findParameter(equipTrigger) >= 0)
        animator->setTrigger(equipTrigger);
    onEquip.invoke(id);
    return true;
}

void ItemManager::equipById(int id) {
    // An unknown id goes on to equip with area 0 merely to get its refusal logged; the lookup
    // there fails before the area matters.
    if (const ItemDefinition* item = world().service<ItemList>().find(id))
        equip(id, item->area, true);
    else
        equip(id, 0, true);
}

void ItemManager::unequip(int area) {
    if (area < 0 || area >= kAreas) return;
    int id = equipped_[size_t(area)];
    if (id == kEmpty) return;
    // Cleared before the event, so a listener finds the area empty and a nested unequip of it
    // returns early. The item itself stays carried.
    equipped_[size_t(area)] = kEmpty;
    traceItem("unequip", id, area, amountOf(id));
    onUnequip.invoke(id);
}

int ItemManager::equipped(int area) const {
    return area >= 0 && area < kAreas ? equipped_[size_t(area)] : kEmpty;
}

} // namespace steppe
