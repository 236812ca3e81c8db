#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace steppe {

enum class StoreKind { plain, guarded };

// An entry's value; monostate stands for "no value" (an absent key, a delete, a save).
using StoreValue = std::variant<std::monostate, std::int32_t, float, std::string>;

} // namespace steppe
