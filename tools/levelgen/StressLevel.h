#pragma once

#include "platform/engine/Reflection.h"
#include "tools/levelgen/NavigationBake.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace steppe::levelgen {

// The benchmarks' heaviest levels, from a description such as bench/stress.json: a plain with still
// obstacles, the hero standing in its middle, enemy soldiers to the north, allied soldiers and both kinds
// of wolf to the south, deer to the east, each with the wiring of the game's own levels. Every group of the
// description is multiplied by each level's factor ("Stress1000": 5).
class StressLevel {
public:
    // `description` names the file; the fighters are the content's level parts.
    StressLevel(std::filesystem::path description, std::filesystem::path contentDir);

    // Level name to document; the same description always gives the same documents.
    std::map<std::string, Json> build() const;
    // Writes each level into `folder`; with `check`, writes nothing and returns the names that differ.
    std::vector<std::string> write(const std::filesystem::path& folder, bool check) const;
    void onWritten(SceneWritten hook) { written_ = std::move(hook); }

private:
    Json level(const std::string& name, int factor) const;

    std::filesystem::path description_;
    std::filesystem::path content_;
    Json settings_;
    SceneWritten written_;
};

} // namespace steppe::levelgen
