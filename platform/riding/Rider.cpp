/*
 * Equips items by id into the area their definition names, and passes a dismount on to the current
 * horse, doing nothing without one.
 */
#include "platform/riding/Rider.h"

#include "platform/combatkit/ItemList.h"
#include "platform/engine/World.h"
#include "platform/riding/HorseController.h"

namespace steppe {

STEPPE_COMPONENT(Rider)

void Rider::describe(Describe<Rider>& d) {
    d.field("itemManager", &Rider::itemManager);
    d.method("EquipItem", &Rider::equipById);
    d.method("Dismount", &Rider::dismount);
}

bool Rider::equipItem(int id) {
    ItemManager* items = itemManager ? itemManager.get() : getComponent<ItemManager>();
    if (!items) return false;
    const ItemDefinition* item = world().service<ItemList>().find(id);
    // An unknown id and an item without an area end alike, with a log line and false, before the
    // item manager is asked.
    if (!item || item->area == ItemDefinition::kNoArea) {
        world().log().info("Item " + std::to_string(id) + " cannot be held on horseback");
        return false;
    }
    return items->equip(id, item->area, false);
}

void Rider::dismount() {
    if (HorseController* horse = horse_.get()) horse->dismount();
}

} // namespace steppe
