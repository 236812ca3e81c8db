#pragma once

#include <map>
#include <string>

namespace steppe {

enum class ItemKind { Sword, Shield, Bow, Arrow, Armor, Other };

// One entry of the item list: what an item id stands for.
struct ItemDefinition {
    static constexpr int kNoArea = -1;

    int id = 0;
    std::string name;
    ItemKind kind = ItemKind::Other;
    int area = kNoArea; // 0 holds the sword or the bow, 1 the shield; arrows and armour go in none
    std::map<std::string, float, std::less<>> values; // "damage", "defence", ...

    float value(std::string_view key, float fallback = 0) const {
        auto found = values.find(key);
        return found != values.end() ? found->second : fallback;
    }
};

} // namespace steppe
