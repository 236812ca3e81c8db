/*
 * Turns the stored language keys into one enum value, which Translations then uses to pick among
 * its six strings.
 */
#include "settings/TextLanguage.h"

#include "platform/storage/PlainStore.h"

#include <array>
#include <string_view>
#include <utility>

namespace steppe {

TextLanguage textLanguage(const PlainStore& plain) {
    constexpr std::array<std::pair<std::string_view, TextLanguage>, 5> kTested{{
        {"English", TextLanguage::English},
        {"Rusca", TextLanguage::Russian},
        {"Spanish", TextLanguage::Spanish},
        {"Arapca", TextLanguage::Arabic},
        {"Urduca", TextLanguage::Urdu},
    }};
    // Table order settles a tie: with "Rusca" and "Arapca" both at 1, Russian is returned.
    for (auto& [key, language] : kTested)
        if (plain.getInt(key) == 1) return language;
    return TextLanguage::Turkish;
}

// Hands back the reference the struct holds, without a copy, so the original string must outlive
// the result.
const std::string& Translations::in(TextLanguage language) const {
    switch (language) {
    case TextLanguage::English:
        return eng;
    case TextLanguage::Russian:
        return rus;
    case TextLanguage::Spanish:
        return esp;
    case TextLanguage::Arabic:
        return arb;
    case TextLanguage::Urdu:
        return urdu;
    case TextLanguage::Turkish:
        break;
    }
    return tr;
}

} // namespace steppe
