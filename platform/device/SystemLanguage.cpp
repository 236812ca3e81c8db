/*
 * Turns a language into its name and a number back into a language by searching one table, so a
 * value added to the enum needs a row here too: without one it is named "Unknown" and its number
 * gives nothing.
 */
#include "platform/device/SystemLanguage.h"

#include <array>
#include <utility>

namespace steppe {

namespace {

constexpr std::array<std::pair<SystemLanguage, std::string_view>, 8> kNames{{
    {SystemLanguage::Arabic, "Arabic"},
    {SystemLanguage::English, "English"},
    {SystemLanguage::French, "French"},
    {SystemLanguage::German, "German"},
    {SystemLanguage::Russian, "Russian"},
    {SystemLanguage::Spanish, "Spanish"},
    {SystemLanguage::Turkish, "Turkish"},
    {SystemLanguage::Unknown, "Unknown"},
}};

} // namespace

std::string_view languageName(SystemLanguage language) {
    for (auto& [value, name] : kNames)
        if (value == language) return name;
    return "Unknown";
}

std::optional<SystemLanguage> languageFromId(int id) {
    for (auto& [value, name] : kNames)
        if (languageId(value) == id) return value;
    return std::nullopt;
}

} // namespace steppe
