/*
 * Loads string tables and refuses a file at its first fault. parse does the checking: first the
 * bytes, then the JSON shape, then the languages and placeholders of each key. read returns the
 * checked table, while readDocument runs the same checks and hands back the JSON itself. Errors
 * carry the name passed in, so a message leads to the file and the key or line.
 */
#include "platform/localization/StringTable.h"

#include "platform/engine/JsonFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/localization/LanguageCode.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

namespace steppe {

namespace {

using Json = nlohmann::ordered_json;

// The order matters: the first code here sets the placeholders that the other texts are compared
// with.
constexpr std::array<std::string_view, 6> kTableLanguages{"tr", "en", "ar", "ru", "es", "ur"};

// The byte where the text stops being UTF-8, or npos. Overlong forms, surrogates and code points past
// U+10FFFF count as invalid, as they do for every other reader of the file.
size_t invalidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int more = 0;
        unsigned low = 0x80, high = 0xBF; // the allowed range of the first continuation byte
        if (byte < 0x80) {
            ++i;
            continue;
        } else if (byte >= 0xC2 && byte <= 0xDF) {
            more = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            more = 2;
            // E0 followed by a byte below A0 would spell a code point under U+0800, which fits in
            // two bytes.
            if (byte == 0xE0) low = 0xA0;
            // ED followed by A0 or more would be a surrogate, U+D800 to U+DFFF.
            if (byte == 0xED) high = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            more = 3;
            // F0 followed by less than 90 would be an overlong form of a code point under U+10000.
            if (byte == 0xF0) low = 0x90;
            // F4 followed by more than 8F would pass U+10FFFF.
            if (byte == 0xF4) high = 0x8F;
        } else {
            return i;
        }
        for (int k = 1; k <= more; ++k) {
            // A sequence cut off by the end of the text is reported at its lead byte, as is one
            // with a wrong continuation byte.
            if (i + k >= text.size()) return i;
            const auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return i;
        }
        i += size_t(more) + 1;
    }
    return std::string_view::npos;
}

// "{n}", "{count}": a name in braces that the game fills in.
std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> found;
    // The search resumes one byte after each opening brace, not after the closing one. In "{{n}}"
    // the first try yields "{n" and is rejected, the second yields "n" and is kept.
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        size_t close = text.find('}', open + 1);
        if (close == std::string::npos) break;
        std::string inside = text.substr(open + 1, close - open - 1);
        bool name = !inside.empty() && inside.find_first_of("{ ") == std::string::npos;
        if (name) found.insert("{" + inside + "}");
    }
    // Being a set, the result ignores order and repetition, so a translation may move a
    // placeholder or use it twice.
    return found;
}

std::string listed(const std::set<std::string>& names) {
    std::string out;
    for (auto& name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out.empty() ? "none" : out;
}

} // namespace

StringTable StringTable::read(const std::filesystem::path& file) {
    return parse(JsonFile::readText(file), file.string());
}

nlohmann::ordered_json StringTable::readDocument(const std::filesystem::path& file) {
    std::string text = JsonFile::readText(file);
    // Called only for its checks; the table it returns is dropped.
    parse(text, file.string());
    return JsonFile::parse(text, file.string());
}

StringTable StringTable::parse(std::string_view text, const std::string& name) {
    if (size_t bad = invalidUtf8(text); bad != std::string_view::npos) {
        int line = 1;
        for (size_t i = 0; i < bad; ++i)
            line += text[i] == '\n' ? 1 : 0;
        throw SceneError(name + ": line " + std::to_string(line) + ": not valid UTF-8 (byte " +
                         std::to_string(bad + 1) + ")");
    }
    Json document = JsonFile::parse(text, name);
    if (!document.is_object()) throw SceneError(name + ": a string table is an object of keys");
    StringTable table;
    for (auto& [key, texts] : document.items()) {
        const std::string where = name + ": key " + quotedName(key) + ": ";
        if (!texts.is_object()) throw SceneError(where + "expected an object of language codes");
        LocalizedString entry;
        for (auto& [code, value] : texts.items()) {
            auto language = languageFromCode(code);
            // languageFromCode also knows "fr" and "de", which a table may not contain, hence the
            // second test.
            if (!language ||
                std::find(kTableLanguages.begin(), kTableLanguages.end(), code) == kTableLanguages.end())
                throw SceneError(where + "unknown language code " + quotedName(code));
            if (!value.is_string())
                throw SceneError(where + "the " + quotedName(code) + " text is not a string");
            entry.set(*language, value.get<std::string>());
        }
        std::optional<std::set<std::string>> expected;
        std::string firstCode;
        for (std::string_view code : kTableLanguages) {
            // Safe to dereference because LanguageCode.cpp lists each of the six codes.
            SystemLanguage language = *languageFromCode(code);
            if (!entry.has(language))
                throw SceneError(where + "no " + quotedName(code) + " text: every key has all six languages");
            std::set<std::string> found = placeholders(entry.value(language));
            if (!expected) {
                // The first language sets the expectation, even when its set is empty; a later
                // text with a placeholder is then refused.
                expected = found;
                firstCode = code;
            } else if (found != *expected) {
                throw SceneError(where + "the " + quotedName(std::string(code)) + " text has placeholders " +
                                 listed(found) + " where the " + quotedName(firstCode) + " text has " +
                                 listed(*expected));
            }
        }
        table.entries_.emplace(key, std::move(entry));
    }
    return table;
}

const LocalizedString* StringTable::find(std::string_view key) const {
    auto found = entries_.find(key);
    // The pointer refers into the table and is valid only as long as the table is.
    return found == entries_.end() ? nullptr : &found->second;
}

} // namespace steppe
