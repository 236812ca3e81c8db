#include "platform/storage/DataFolder.h"

#include <cstdlib>

namespace steppe {

std::filesystem::path DataFolder::defaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "steppe";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "steppe";
    return ".steppe";
}

} // namespace steppe
