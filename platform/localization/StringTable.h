#pragma once

#include "platform/localization/LocalizedString.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace steppe {

// A string table under content/localization: {"Key": {"tr": ..., "en": ..., "ar": ..., "ru": ..., "es": ...,
// "ur": ...}, ...}. Every key has a text in each of the six languages, and each text the same placeholders
// ("{n}") as the others: a key left half translated would show a gap or a raw brace to some players.
class StringTable {
public:
    // Throws SceneError naming the file (and the key, the language or the line) when the table is refused:
    // not UTF-8, not JSON, a key twice, a language missing or unknown, a placeholder in some languages only.
    static StringTable read(const std::filesystem::path& file);
    static StringTable parse(std::string_view text, const std::string& name);
    // The file's document once the table passes those checks: the scene builder's reader for the tables.
    static nlohmann::ordered_json readDocument(const std::filesystem::path& file);

    // Null when the table has no such key.
    const LocalizedString* find(std::string_view key) const;
    const std::map<std::string, LocalizedString, std::less<>>& entries() const { return entries_; }

private:
    std::map<std::string, LocalizedString, std::less<>> entries_;
};

} // namespace steppe
