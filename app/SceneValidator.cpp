#include "app/SceneValidator.h"

#include "platform/engine/SceneBuilder.h"

namespace steppe {

int SceneValidator::run(const std::vector<std::filesystem::path>& files,
                        const std::filesystem::path& contentDir,
                        const std::vector<std::filesystem::path>& sceneDirs, std::ostream& out,
                        std::ostream& err) {
    int exitCode = 0;
    SceneBuilder builder(contentDir, sceneDirs);
    for (auto& file : files) {
        try {
            Json document = readJsonFile(file);
            // A template file is one object; a scene has an "objects" list.
            bool isTemplate = document.is_object() && !document.contains("objects");
            BuiltScene built =
                isTemplate ? builder.buildScene(Json{{"objects", Json::array({document})}}, file.string())
                           : builder.buildScene(document, file.string());
            for (auto& warning : built.warnings)
                out << "warning: " << warning << '\n';
            out << file.string() << ": ok\n";
        } catch (const SceneError& e) {
            for (auto& fault : e.faults())
                err << fault << '\n';
            exitCode = 2;
        }
    }
    return exitCode;
}

} // namespace steppe
