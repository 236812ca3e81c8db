/*
 * Turns the language keys of the plain store into one of six languages and picks the matching
 * entry from a caller's table of texts.
 */
#include "core/TextLanguage.h"

#include "platform/storage/PlainStore.h"

#include <array>
#include <utility>

namespace steppe {

TextLanguage chosenTextLanguage(const PlainStore& plain) {
    static constexpr std::array<std::pair<const char*, TextLanguage>, 5> kKeys = {{
        {"English", TextLanguage::English},
        {"Rusca", TextLanguage::Russian},
        {"Spanish", TextLanguage::Spanish},
        {"Arapca", TextLanguage::Arabic},
        {"Urduca", TextLanguage::Urdu},
    }};
    for (const auto& [key, language] : kKeys)
        if (plain.getInt(key) == 1) return language;
    return TextLanguage::Turkish;
}

const std::string& inChosenLanguage(const PlainStore& plain, const LanguageTexts& texts) {
    // The enum value is the index: Russian is 2, so the third pointer is followed, and it must not
    // be null.
    return *texts[static_cast<size_t>(chosenTextLanguage(plain))];
}

} // namespace steppe
