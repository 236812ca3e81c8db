#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace steppe {

// Renames a bad file to FILE.TAG-N (the first N free), so that a store starting fresh never destroys what a
// player or support might still recover. Returns the new name, or nothing when the rename failed.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string_view tag);

} // namespace steppe
