/*
 * Gathers one key's texts from a named table into a JSON array in the order of kLanguages. Any gap
 * throws, so a caller gets every language or nothing.
 */
#include "tools/levelgen/StringTable.h"

#include "tools/levelgen/LevelTable.h"

namespace steppe::levelgen {

Json sixTexts(const std::map<std::string, Json>& tables, const std::string& table, const std::string& key,
              int count, const std::string& where) {
    auto t = tables.find(table);
    if (t == tables.end()) throw LevelTableError(where + "no string table \"" + table + "\"");
    if (!t->second.contains(key)) throw LevelTableError(where + "no strings for \"" + key + "\" in " + table);
    const Json& entry = t->second[key];
    Json out = Json::array();
    for (const char* language : kLanguages) {
        if (!entry.contains(language) || !entry[language].is_string())
            throw LevelTableError(where + "\"" + key + "\" has no " + language + " text");
        std::string s = entry[language].get<std::string>();
        // Replaces the first {n} only: "{n} of {n}" with 3 becomes "3 of {n}". A text without it
        // ignores `count`.
        if (size_t at = s.find("{n}"); at != std::string::npos) s.replace(at, 3, std::to_string(count));
        out.push_back(s);
    }
    return out;
}

} // namespace steppe::levelgen
