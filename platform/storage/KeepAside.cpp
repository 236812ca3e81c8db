/*
 * Moves a file to a numbered name beside it: with bad-1 taken, it becomes bad-2.
 */
#include "platform/storage/KeepAside.h"

#include <string>
#include <system_error>

namespace steppe {

std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string_view tag) {
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path aside = file;
        aside += "." + std::string(tag) + "-" + std::to_string(n);
        std::error_code error;
        // The link itself is checked, not its target, so a dangling link also counts as taken and
        // is not replaced.
        if (std::filesystem::exists(std::filesystem::symlink_status(aside, error))) continue;
        std::filesystem::rename(file, aside, error);
        if (error) return std::nullopt;
        return aside;
    }
    return std::nullopt;
}

} // namespace steppe
