#pragma once

#include "platform/engine/Reflection.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace steppe {

// The values a part's placeholders take: "${name}" as a whole string becomes the value itself (a number
// stays a number); inside a longer string it is replaced by the value's text.
using Bindings = std::map<std::string, Json>;

// The parts a scene includes from content/levels/parts, the same the level generator builds the levels of:
// `"include": ["base", {"part": "soldier", "with": {"name": "Asker1", ...}}]`. A part is a file with an
// "objects" list, optional "settings" and optional "defaults" for its placeholders.
class SceneInclude {
public:
    // `node` with every placeholder bound; one that nothing binds throws LoadError naming it.
    static Json bind(const Json& node, const Bindings& bindings);

    // The scene with its includes put in: their objects before its own, in order, their settings under its
    // own. Every fault is one line of `faults`, naming the file and the include.
    static Json expand(const Json& scene, const std::filesystem::path& contentDir, const std::string& file,
                       std::vector<std::string>& faults);

    static std::filesystem::path partsFolder(const std::filesystem::path& contentDir);
    // The names a scene can include, in alphabetical order.
    static std::vector<std::string> partNames(const std::filesystem::path& contentDir);
};

} // namespace steppe
