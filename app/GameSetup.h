#pragma once

#include "app/HeadlessOptions.h"

#include <optional>
#include <string>

namespace steppe {

class World;

// Connects the platform's layers to a new world: stores, device, input script handlers.
class GameSetup {
public:
    // An error message when a layer cannot start (the run then ends with exit code 2).
    static std::optional<std::string> prepare(World& world, const HeadlessOptions& options);
    // Last writes before the process ends.
    static void finish(World& world);
    static std::filesystem::path defaultDataDir();
};

} // namespace steppe
