#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

namespace steppe {

// `steppe validate`: checks scene and template files without running them. Exit code 2 if any is refused.
class SceneValidator {
public:
    static int run(const std::vector<std::filesystem::path>& files, const std::filesystem::path& contentDir,
                   std::ostream& out, std::ostream& err);
};

} // namespace steppe
