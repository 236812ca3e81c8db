/*
 * Picks a default data folder from the environment and tells why a given folder cannot serve,
 * asking the file system without creating anything.
 */
#include "platform/storage/DataFolder.h"

#include <unistd.h>

#include <cstdlib>

namespace steppe {

std::filesystem::path DataFolder::defaultPath() {
    // An empty variable counts as unset; an empty XDG_DATA_HOME joined as it is would give the
    // relative path "steppe".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "steppe";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "steppe";
    return ".steppe";
}

std::optional<std::string> DataFolder::problem(const std::filesystem::path& folder) {
    std::error_code error;
    auto status = std::filesystem::status(folder, error);
    const std::string shown = "\"" + folder.string() + "\"";
    if (status.type() == std::filesystem::file_type::not_found) {
        // Made when the stores open: the nearest folder above it that is there must be one it can be made in.
        std::filesystem::path above = folder.parent_path();
        // For /home/a/x/y with just /home/a there, `above` goes from /home/a/x to /home/a and
        // stops. The root is its own parent, so it has to end the loop; a bare name like "saves"
        // has an empty parent and is probed in the working folder.
        while (!above.empty() && above != above.root_path() &&
               std::filesystem::status(above, error).type() == std::filesystem::file_type::not_found)
            above = above.parent_path();
        const std::filesystem::path probe = above.empty() ? std::filesystem::path(".") : above;
        if (!std::filesystem::is_directory(std::filesystem::status(probe, error)))
            return shown + " cannot be made: \"" + probe.string() + "\" is not a folder";
        if (::access(probe.c_str(), W_OK | X_OK) != 0)
            return shown + " cannot be made in \"" + probe.string() + "\", a folder the game cannot write in";
        return std::nullopt;
    }
    // Comes after the not-found case, because status() may set the error for a missing path too.
    if (error) return shown + " cannot be read";
    if (!std::filesystem::is_directory(status)) return shown + " is not a folder";
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return shown + " is not a folder the game can write in";
    return std::nullopt;
}

} // namespace steppe
