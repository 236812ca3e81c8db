/*
 * Translates between SystemLanguage values and text codes through one constant table, searched
 * linearly in either direction.
 */
#include "platform/localization/LanguageCode.h"

#include <array>
#include <utility>

namespace steppe {

namespace {

constexpr std::array<std::pair<SystemLanguage, std::string_view>, 8> kCodes{{
    {SystemLanguage::Turkish, "tr"},
    {SystemLanguage::English, "en"},
    {SystemLanguage::Arabic, "ar"},
    {SystemLanguage::Russian, "ru"},
    {SystemLanguage::Spanish, "es"},
    {SystemLanguage::Unknown, "ur"},
    {SystemLanguage::French, "fr"},
    {SystemLanguage::German, "de"},
}};

} // namespace

std::string_view languageCode(SystemLanguage language) {
    for (auto& [value, code] : kCodes)
        if (value == language) return code;
    // A language outside the table shares Unknown's code, so it comes back as Unknown after a
    // round trip.
    return "ur";
}

std::optional<SystemLanguage> languageFromCode(std::string_view code) {
    // The match is exact: "EN" gives nullopt.
    for (auto& [value, known] : kCodes)
        if (known == code) return value;
    return std::nullopt;
}

} // namespace steppe
