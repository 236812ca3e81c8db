#pragma once

#include <optional>
#include <string_view>

namespace steppe {

// The device's language by the platform's own identifiers. The platform has no identifier for some
// languages (Urdu among them): those devices report Unknown.
enum class SystemLanguage : int {
    Arabic = 1,
    English = 10,
    French = 14,
    German = 15,
    Russian = 30,
    Spanish = 34,
    Turkish = 37,
    Unknown = 42,
};

// "Arabic", "English", ... "Unknown".
std::string_view languageName(SystemLanguage language);
// The identifier as a number, and back; a number that is no identifier gives nothing.
constexpr int languageId(SystemLanguage language) {
    return static_cast<int>(language);
}
std::optional<SystemLanguage> languageFromId(int id);

} // namespace steppe
