/*
 * Applies an override to a scene document in place, by mutual recursion. mergeList pairs objects
 * by name and appends those without a match; mergeObject copies fields and hands nested children
 * back to mergeList. A field the override omits from an object or component keeps its value.
 */
#include "tools/levelgen/Overrides.h"

#include "tools/levelgen/LevelTable.h"

#include <string>

namespace steppe::levelgen {

namespace {

Json* findByName(Json& objects, const std::string& name) {
    for (Json& object : objects) {
        if (object.value("name", "") == name) return &object;
        if (object.contains("children"))
            if (Json* found = findByName(object["children"], name)) return found;
    }
    return nullptr;
}

void mergeObject(Json& into, const Json& from);

void mergeList(Json& into, const Json& from) {
    for (const Json& object : from) {
        std::string name = object.value("name", "");
        // The search covers the whole subtree, so a top-level override can reach an object nested
        // deep in the scene. Unnamed objects match nothing and are appended every time.
        if (Json* same = name.empty() ? nullptr : findByName(into, name))
            mergeObject(*same, object);
        else
            into.push_back(object);
    }
}

void mergeObject(Json& into, const Json& from) {
    for (auto it = from.begin(); it != from.end(); ++it) {
        if (it.key() == "components") {
            Json& components = into["components"];
            if (!components.is_array()) components = Json::array();
            for (const Json& component : it.value()) {
                Json* same = nullptr;
                for (Json& existing : components)
                    if (existing.value("type", "") == component.value("type", "")) same = &existing;
                if (!same) {
                    components.push_back(component);
                    continue;
                }
                for (auto field = component.begin(); field != component.end(); ++field)
                    (*same)[field.key()] = field.value();
            }
        } else if (it.key() == "children") {
            Json& children = into["children"];
            if (!children.is_array()) children = Json::array();
            mergeList(children, it.value());
        } else {
            // Replaced whole, not merged: a transform giving only a position drops the existing
            // transform's other members.
            into[it.key()] = it.value();
        }
    }
}

} // namespace

void mergeOverrides(Json& document, const Json& overrides) {
    // Checked before the document is touched, so a rejected override leaves it unchanged.
    if (!overrides.is_object() || !overrides.contains("objects") || !overrides["objects"].is_array())
        throw LevelTableError("an override needs an \"objects\" list");
    mergeList(document["objects"], overrides["objects"]);
}

} // namespace steppe::levelgen
