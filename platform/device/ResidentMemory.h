#pragma once

#include <cstdint>
#include <optional>

namespace steppe {

// The memory the process holds in RAM now (its resident set), in bytes; nothing where the system cannot say.
std::optional<std::uint64_t> residentBytes();

} // namespace steppe
