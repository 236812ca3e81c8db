/*
 * Reads and writes a text asset in its scene form. Decoding takes either an inline object of
 * language codes or a reference to a string table entry, and both end in readValues, which checks
 * codes and types. Encoding has one form only, so a text that came from a table is written back
 * with its values inline.
 */
#include "platform/localization/LocalizedString.h"

#include "platform/localization/LanguageCode.h"
#include "platform/localization/StringTable.h"

namespace steppe {

namespace {

// The name becomes part of a file path. Refusing dots and separators keeps it to a single file
// name in the localization folder.
bool validTableName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

LocalizedString readValues(const Json& j) {
    if (!j.is_object()) detail::wrongType(j, "an object of language codes");
    LocalizedString out;
    for (auto& [code, text] : j.items()) {
        auto language = languageFromCode(code);
        if (!language) throw LoadError("unknown language code \"" + code + "\"");
        if (!text.is_string()) throw LoadError("the \"" + code + "\" text is not a string");
        out.set(*language, text.get<std::string>());
    }
    return out;
}

} // namespace

const std::string& LocalizedString::value(SystemLanguage language) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    auto found = values_.find(language);
    return found == values_.end() ? none : found->second;
}

Json FieldCodec<LocalizedString>::encode(const LocalizedString& text) {
    Json out = Json::object();
    for (auto& [language, value] : text.values())
        out[std::string(languageCode(language))] = value;
    return out;
}

void FieldCodec<LocalizedString>::decode(const Json& j, LocalizedString& out, DecodeContext& ctx) {
    // "table" is not a language code, so its presence is enough to tell the two forms apart.
    if (j.is_object() && j.contains("table")) {
        if (j.size() != 2 || !j.contains("key") || !j["table"].is_string() || !j["key"].is_string())
            throw LoadError("a string table entry is {\"table\": name, \"key\": key}");
        std::string table = j["table"];
        std::string key = j["key"];
        if (!validTableName(table)) throw LoadError("\"" + table + "\" is not a string table name");
        // The reader passed here checks the whole table, so a fault under another key also stops
        // this text from loading.
        const Json& entries = ctx.contentFile("localization/" + table + ".json", &StringTable::readDocument);
        if (!entries.is_object() || !entries.contains(key))
            throw LoadError("string table \"" + table + "\" has no \"" + key + "\"");
        try {
            out = readValues(entries[key]);
        } catch (const LoadError& e) {
            // Adds the table and key, which readValues does not know.
            throw LoadError("string table \"" + table + "\", \"" + key + "\": " + e.what());
        }
        return;
    }
    out = readValues(j);
}

} // namespace steppe
