/*
 * Each written scene is loaded into a World of its own, and the navigation mesh that world then
 * holds is saved at the path bakeFile derives from the scene file.
 */
#include "tools/levelgen/NavigationBake.h"

#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/navigation/NavigationWorld.h"
#include "tools/levelgen/LevelTable.h"

namespace steppe::levelgen {

SceneWritten navigationBake(std::filesystem::path contentDir) {
    return [contentDir](const std::filesystem::path& file, const Json& document) {
        WorldOptions options;
        options.contentDir = contentDir;
        options.sceneDirs = {file.parent_path()};
        World world(options);
        world.scenes().loadDocument(document, file.string());
        NavigationWorld& navigation = world.service<NavigationWorld>();
        std::filesystem::path bake = NavigationWorld::bakeFile(file);
        // A bake left from an earlier run must not outlive its mesh; removing a missing file is no
        // error.
        if (!navigation.hasMesh()) {
            std::filesystem::remove(bake);
            return;
        }
        if (!navigation.writeBake(bake)) throw LevelTableError(bake.string() + ": could not be written");
    };
}

} // namespace steppe::levelgen
