/*
 * Fills a map from item id to definition while the service is being constructed, then answers
 * lookups from it. readItem checks one JSON entry and throws at the first fault; the constructor
 * catches that, so one bad entry costs the whole list rather than leaving it half filled.
 */
#include "platform/combatkit/ItemList.h"

#include "platform/engine/SceneBuilder.h"
#include "platform/engine/World.h"

#include <array>
#include <utility>

namespace steppe {

namespace {

constexpr std::array<std::pair<std::string_view, ItemKind>, 6> kKinds{{{"sword", ItemKind::Sword},
                                                                       {"shield", ItemKind::Shield},
                                                                       {"bow", ItemKind::Bow},
                                                                       {"arrow", ItemKind::Arrow},
                                                                       {"armor", ItemKind::Armor},
                                                                       {"other", ItemKind::Other}}};

// The id is checked and read before the other keys, so that later messages can name the item at
// fault.
ItemDefinition readItem(const Json& entry) {
    if (!entry.is_object()) throw std::runtime_error("an item is not an object");
    if (!entry.contains("id") || !entry["id"].is_number_integer())
        throw std::runtime_error("an item has no integer \"id\"");
    ItemDefinition item;
    item.id = entry["id"].get<int>();
    std::string where = "item " + std::to_string(item.id);
    for (const auto& [key, value] : entry.items()) {
        if (key == "id") continue;
        if (key == "name" && value.is_string()) {
            item.name = value.get<std::string>();
        } else if (key == "kind" && value.is_string()) {
            auto kind = value.get<std::string>();
            auto found = std::find_if(std::begin(kKinds), std::end(kKinds),
                                      [&](const auto& k) { return k.first == kind; });
            if (found == kKinds.end())
                throw std::runtime_error(where + " has an unknown kind \"" + kind + "\"");
            item.kind = found->second;
        } else if (key == "area" && (value.is_null() || value.is_number_integer())) {
            // Null, like leaving the key out, gives kNoArea: the item can be carried but not
            // equipped.
            item.area = value.is_null() ? ItemDefinition::kNoArea : value.get<int>();
            if (item.area != ItemDefinition::kNoArea && item.area != 0 && item.area != 1)
                throw std::runtime_error(where + " has area " + std::to_string(item.area) + ", not 0 or 1");
        } else if (value.is_number()) {
            // Numbers under other keys need no registration: "damage": 50 becomes values["damage"]
            // = 50, and a new stat needs no change here.
            item.values[key] = value.get<float>();
        } else {
            throw std::runtime_error(where + " has a bad \"" + key + "\"");
        }
    }
    return item;
}

} // namespace

ItemList::ItemList(World& world) {
    auto file = world.options().contentDir / "items.json";
    Json document;
    try {
        document = JsonFile::read(file);
    } catch (const SceneError& e) {
        world.log().error(e.what());
        return;
    }
    // Errors thrown in this block don't name the file, so its handler puts the path in front.
    try {
        if (!document.contains("items") || !document["items"].is_array())
            throw std::runtime_error("no \"items\" list");
        for (const Json& entry : document["items"]) {
            ItemDefinition item = readItem(entry);
            // Copied first, because item is moved from in the emplace and the message still needs
            // the id.
            int id = item.id;
            if (!items_.emplace(id, std::move(item)).second)
                throw std::runtime_error("item " + std::to_string(id) + " is listed twice");
        }
    } catch (const std::exception& e) {
        // Drops the entries read before the fault: if the third is bad, the first two go too.
        items_.clear();
        world.log().error(file.string() + ": " + e.what());
    }
}

// The map is filled only in the constructor, so a returned pointer holds as long as the list
// lives.
const ItemDefinition* ItemList::find(int id) const {
    auto found = items_.find(id);
    return found != items_.end() ? &found->second : nullptr;
}

} // namespace steppe
