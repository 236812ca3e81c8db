#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

namespace steppe {

// `steppe validate`: checks scene and template files (and string tables, in a `localization` folder) without
// running them. Exit code 2 if any is refused.
class SceneValidator {
public:
    // Every fault of a file is one line on `err`; scene names in the files are looked up in `sceneDirs`
    // first, then in the content folder's scenes.
    static int run(const std::vector<std::filesystem::path>& files, const std::filesystem::path& contentDir,
                   const std::vector<std::filesystem::path>& sceneDirs, std::ostream& out, std::ostream& err);
};

} // namespace steppe
