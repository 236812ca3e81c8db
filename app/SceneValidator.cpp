#include "app/SceneValidator.h"

#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/localization/StringTable.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace steppe {

namespace {

// A scene's baked navigation mesh is made from its static colliders and the bake settings: a change to
// either since the bake leaves it stale, and the game then builds the mesh at every load.
bool staleBake(const std::filesystem::path& file, const Json& document,
               const std::filesystem::path& contentDir, const std::vector<std::filesystem::path>& sceneDirs) {
    std::filesystem::path bake = NavigationWorld::bakeFile(file);
    std::error_code error;
    if (bake.empty() || !std::filesystem::is_regular_file(bake, error)) return false;
    WorldOptions options;
    options.contentDir = contentDir;
    options.sceneDirs = sceneDirs;
    World world(options);
    world.scenes().loadDocument(document, file.string());
    return world.service<NavigationWorld>().bakeState(bake) == NavigationWorld::Bake::Stale;
}

} // namespace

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
            if (!isTemplate && staleBake(file, document, contentDir, sceneDirs))
                out << "warning: " << file.string() << ": the navigation mesh baked beside it is stale or damaged (run "
                    << "levelgen)\n";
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
