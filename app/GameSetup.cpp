#include "app/GameSetup.h"

#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

#include <cstdlib>

namespace steppe {

std::optional<std::string> GameSetup::prepare(World& world, const HeadlessOptions& options) {
    (void)world;
    (void)options;
    return std::nullopt;
}

void GameSetup::finish(World& world) {
    (void)world;
}

std::filesystem::path GameSetup::defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "steppe";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "steppe";
    return ".steppe";
}

} // namespace steppe
