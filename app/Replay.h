#pragma once

#include "app/HeadlessOptions.h"

#include <filesystem>
#include <optional>
#include <string>

namespace steppe {

// Plays a recorded session headless: the run options from session.json, a fresh data folder seeded from
// stores.json, and input.json as the input script. A recording that misses a file, does not parse or comes
// from another version of the program is refused with exit code 2.
class Replay {
public:
    static int run(const std::filesystem::path& folder, const std::filesystem::path& trace,
                   const std::filesystem::path& contentDir);
    // The options the session ran with, its data folder left empty; an error naming file and field.
    static std::optional<std::string> readSession(const std::filesystem::path& folder,
                                                  HeadlessOptions& options);
    // Writes stores.json's entries into the stores of `dataDir` through the store layer.
    static std::optional<std::string> seedStores(const std::filesystem::path& folder,
                                                 const std::filesystem::path& dataDir);
};

} // namespace steppe
