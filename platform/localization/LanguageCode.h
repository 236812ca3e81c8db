#pragma once

#include "platform/device/SystemLanguage.h"

#include <optional>
#include <string_view>

namespace steppe {

// The short codes content files use for languages: "tr", "en", "ar", "ru", "es", and "ur" for the texts
// kept under the identifier of a language the platform cannot name.
std::string_view languageCode(SystemLanguage language);
std::optional<SystemLanguage> languageFromCode(std::string_view code);

} // namespace steppe
