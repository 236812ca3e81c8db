#include "app/SceneValidator.h"

#include "platform/engine/SceneBuilder.h"
#include "platform/localization/StringTable.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace steppe {

int SceneValidator::run(const std::vector<std::filesystem::path>& files,
                        const std::filesystem::path& contentDir,
                        const std::vector<std::filesystem::path>& sceneDirs, std::ostream& out,
                        std::ostream& err) {
    int exitCode = 0;
    SceneBuilder builder(contentDir, sceneDirs);
    for (auto& file : files) {
        try {
            // A string table is checked by its own loader; the offer beside the tables is not a table.
            if (file.parent_path().filename() == "localization" && file.filename() != "languages.json") {
                StringTable::read(file);
                out << file.string() << ": ok\n";
                continue;
            }
            Json document = JsonFile::read(file);
            // A template file is one object; a scene has an "objects" list. `{}` is neither, as the game
            // says.
            bool isTemplate = document.is_object() && !document.empty() && !document.contains("objects");
            BuiltScene built =
                isTemplate ? builder.buildScene(Json{{"objects", Json::array({document})}}, file.string())
                           : builder.buildScene(document, file.string());
            int falling = 0;
            for (auto& object : built.objects)
                for (auto& component : object->components())
                    if (auto* body = dynamic_cast<const Rigidbody*>(component.get());
                        body && !body->isKinematic)
                        ++falling;
            if (falling > PhysicsWorld::kMaxDynamicBodies)
                throw SceneError(file.string() + ": " + std::to_string(falling) +
                                 " falling bodies, more than the " +
                                 std::to_string(PhysicsWorld::kMaxDynamicBodies) + " the physics holds");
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
