#pragma once

#include "platform/combatkit/ItemDefinition.h"
#include "platform/engine/WorldService.h"

#include <map>

namespace steppe {

// The items the game knows, read once from content/items.json:
//   {"items": [{"id": 23, "name": "Sword 1", "kind": "sword", "area": 0, "damage": 50, "defence": 0}]}
// Numbers other than id and area are the item's values. A file that cannot be read leaves the list
// empty, with one error line.
class ItemList : public WorldService {
public:
    explicit ItemList(World& world);

    // Null for an id the list does not hold.
    const ItemDefinition* find(int id) const;
    const std::map<int, ItemDefinition>& items() const { return items_; }

private:
    std::map<int, ItemDefinition> items_;
};

} // namespace steppe
