#include "app/SceneValidator.h"

#include "flow/Level.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/localization/StringTable.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace steppe {

namespace {

// A scene's baked navigation mesh is made from its static colliders and the bake settings: a change to
// either since the bake leaves it stale, and the game then builds the mesh at every load.
bool staleBake(World& world, const std::filesystem::path& file) {
    std::filesystem::path bake = NavigationWorld::bakeFile(file);
    std::error_code error;
    if (bake.empty() || !std::filesystem::is_regular_file(bake, error)) return false;
    return world.service<NavigationWorld>().bakeState(bake) == NavigationWorld::Bake::Stale;
}

// An exit volume is reached over the navigation mesh: one that stands off it, or that no path joins to the
// hero, never completes the level.
std::vector<std::string> unreachableExits(World& world, const std::string& file) {
    std::vector<std::string> found;
    auto& navigation = world.service<NavigationWorld>();
    if (!navigation.hasMesh()) return found;
    GameObject* hero = world.find("Karakter");
    for (Level* exit : world.findObjectsOfType<Level>()) {
        const GameObject& object = exit->gameObject();
        const std::string where = file + ": object " + quotedName(object.name()) + ", component Level: ";
        const auto* box = object.getComponent<BoxCollider>();
        const Vec3 scale = object.transform().lossyScale();
        const float reach =
            box ? 0.5f * std::max({box->size.x * scale.x, box->size.y * scale.y, box->size.z * scale.z}) : 0;
        Vec3 onMesh;
        if (!navigation.samplePosition(object.transform().position(), reach + 1, onMesh)) {
            found.push_back(where +
                            "the exit volume stands off the navigation mesh, so no hero can reach it");
            continue;
        }
        Vec3 heroOnMesh;
        if (hero && navigation.samplePosition(hero->transform().position(), 2, heroOnMesh) &&
            std::isinf(navigation.pathLength(heroOnMesh, onMesh)))
            found.push_back(where +
                            "no path over the navigation mesh leads from the hero to the exit volume");
    }
    return found;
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
            // A template file is one object; a scene has an "objects" list or includes parts. `{}` is
            // neither, as the game says.
            bool isTemplate = document.is_object() && !document.empty() && !document.contains("objects") &&
                              !document.contains("include");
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
            if (!isTemplate) {
                WorldOptions options;
                options.contentDir = contentDir;
                options.sceneDirs = sceneDirs;
                World world(options);
                world.scenes().loadDocument(document, file.string());
                if (staleBake(world, file))
                    out << "warning: " << file.string()
                        << ": the navigation mesh baked beside it is stale or damaged (run levelgen)\n";
                for (const std::string& exit : unreachableExits(world, file.string()))
                    out << "warning: " << exit << '\n';
            }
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
