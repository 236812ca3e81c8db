#pragma once

#include "platform/engine/JsonFile.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Checks that every word a scene or template file puts on the screen comes from a string table in all six
// languages: a text widget's own words, a drop-down's option labels and the heads-up display's messages.
// Digits and signs may stand as they are.
namespace steppe::testing {

inline const char* const kSixLanguages[] = {"tr", "en", "ar", "ru", "es", "ur"};

// Letters of any script: every byte of a multi-byte character counts, so "١٢" would too; none is shipped.
inline bool hasWords(const std::string& text) {
    for (unsigned char c : text)
        if (std::isalpha(c) || c >= 0x80) return true;
    return false;
}

class ShownTexts {
public:
    explicit ShownTexts(std::filesystem::path content) : content_(std::move(content)) {}

    // One line a fault, naming the file and the object.
    std::vector<std::string> faults(const nlohmann::ordered_json& document, const std::string& file) {
        std::vector<std::string> found;
        bool heroMessages = false;
        std::vector<std::pair<std::string, const nlohmann::ordered_json*>> potionManagers;
        each(document, [&](const nlohmann::ordered_json& object) {
            std::string where =
                file + ": " + object.value("name", object.value("id", std::string("?"))) + ": ";
            const nlohmann::ordered_json* localized = component(object, "LocalizedText");
            // The entry's six texts, each checked to be there.
            std::vector<std::string> values;
            if (localized) values = six(localized->value("text", nlohmann::ordered_json()), where, found);
            if (const nlohmann::ordered_json* options = component(object, "LocalizedOptions"))
                for (const auto& option : options->value("options", nlohmann::ordered_json::array()))
                    six(option, where, found);
            if (const nlohmann::ordered_json* languages = component(object, "LocalizationDropdown"))
                six(languages->value("m_Languages", nlohmann::ordered_json()), where, found);
            if (component(object, "HeadsUpText")) heroMessages = true;
            if (const nlohmann::ordered_json* potions = component(object, "CanManager"))
                potionManagers.emplace_back(where, potions);

            if (const nlohmann::ordered_json* text = component(object, "Text")) {
                std::string shown = text->value("text", std::string());
                bool ofTable = std::find(values.begin(), values.end(), shown) != values.end();
                if (hasWords(shown) && !ofTable && !component(object, "TalkTextLocal"))
                    found.push_back(where + "\"" + shown + "\" is not from a string table");
            }
            if (const nlohmann::ordered_json* dropdown = component(object, "Dropdown"))
                for (const auto& option : dropdown->value("options", nlohmann::ordered_json::array()))
                    if (!option.is_string() || hasWords(option.get<std::string>()))
                        found.push_back(where + "the drop-down's option " + option.dump() +
                                        " is not from a string table");
        });
        // The message of a potion that cannot heal is shown on the hero's display.
        if (heroMessages) {
            for (const auto& [where, potions] : potionManagers) {
                if (!potions->contains("fullMessage"))
                    found.push_back(where + "the potion's full-health message is not from a string table");
                else
                    six((*potions)["fullMessage"], where, found);
            }
        }
        return found;
    }

private:
    static const nlohmann::ordered_json* component(const nlohmann::ordered_json& object, const char* type) {
        if (!object.contains("components")) return nullptr;
        for (const auto& c : object["components"])
            if (c.value("type", std::string()) == type) return &c;
        return nullptr;
    }

    static void each(const nlohmann::ordered_json& node,
                     const std::function<void(const nlohmann::ordered_json&)>& visit) {
        if (node.contains("objects"))
            for (const auto& o : node["objects"])
                each(o, visit);
        if (node.contains("components")) visit(node);
        if (node.contains("children"))
            for (const auto& child : node["children"])
                each(child, visit);
    }

    // The six texts of an entry, inline or by table and key; a missing one is a fault.
    std::vector<std::string> six(const nlohmann::ordered_json& entry, const std::string& where,
                                 std::vector<std::string>& found) {
        nlohmann::ordered_json values = entry;
        std::string what = "an inline text";
        if (entry.is_object() && entry.contains("table")) {
            std::string table = entry.value("table", std::string()), key = entry.value("key", std::string());
            what = "\"" + key + "\" of " + table;
            const nlohmann::ordered_json& entries = tableNamed(table);
            values = entries.contains(key) ? entries[key] : nlohmann::ordered_json();
        }
        std::vector<std::string> texts;
        for (const char* language : kSixLanguages) {
            if (!values.is_object() || !values.contains(language) || !values[language].is_string() ||
                values[language].get<std::string>().empty())
                found.push_back(where + what + " has no " + language + " text");
            else
                texts.push_back(values[language].get<std::string>());
        }
        return texts;
    }

    const nlohmann::ordered_json& tableNamed(const std::string& name) {
        auto it = tables_.find(name);
        if (it == tables_.end()) {
            std::filesystem::path file = content_ / "localization" / (name + ".json");
            nlohmann::ordered_json read =
                std::filesystem::exists(file) ? JsonFile::read(file) : nlohmann::ordered_json::object();
            it = tables_.emplace(name, std::move(read)).first;
        }
        return it->second;
    }

    std::filesystem::path content_;
    std::map<std::string, nlohmann::ordered_json> tables_;
};

} // namespace steppe::testing
