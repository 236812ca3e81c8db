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
    // `contentDir`, when given, stands in for the content folder the recording names.
    static int run(const std::filesystem::path& folder, const std::filesystem::path& trace,
                   const std::filesystem::path& contentDir = {});
    // A folder as a recording names it: below the install (the program's own content folder's parent) by a
    // relative path, so the recording replays on another machine; elsewhere by its absolute path.
    static std::string portablePath(const std::filesystem::path& folder);
    static std::filesystem::path resolvedPath(const std::string& recorded);
    // The options the session ran with, its data folder left empty; an error naming file and field.
    static std::optional<std::string> readSession(const std::filesystem::path& folder,
                                                  HeadlessOptions& options);
    // Writes stores.json's entries into the stores of `dataDir` through the store layer.
    static std::optional<std::string> seedStores(const std::filesystem::path& folder,
                                                 const std::filesystem::path& dataDir);
};

} // namespace steppe
