#pragma once

#include "platform/engine/Reflection.h"

#include <map>
#include <string>

namespace steppe::levelgen {

// The six languages of the string tables, in the order of every six-text field family.
inline constexpr const char* kLanguages[] = {"tr", "en", "ru", "es", "ar", "ur"};

// The six texts of a key of one of `tables`, in the order of kLanguages, {n} filled with `count`. A missing
// table, key or language throws LevelTableError, the message beginning with `where`.
Json sixTexts(const std::map<std::string, Json>& tables, const std::string& table, const std::string& key,
              int count, const std::string& where);

} // namespace steppe::levelgen
