#include "app/GameSetup.h"

#include "app/DeviceSetup.h"
#include "app/InputScript.h"
#include "app/UiScriptSteps.h"
#include "platform/engine/SceneBuilder.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/media/Camera.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/UiSystem.h"
#include "settings/Controls.h"

#include <iostream>

namespace steppe {

std::optional<std::string> GameSetup::checkOptions(const HeadlessOptions& options) {
    // Written so that NaN fails every check.
    if (!(options.fps >= 1 && options.fps <= 10000)) return "--fps must be at least 1 and at most 10000";
    // Zero passes: the headless loop tests its limit before it steps, so such a run plays no
    // frame.
    if (options.frames && *options.frames < 0) return "--frames must be 0 or more";
    if (options.seconds && !(*options.seconds >= 0 && *options.seconds <= 1e9))
        return "--seconds must be a number of seconds, 0 or more";
    if (!options.dataDir.empty())
        if (auto problem = DataFolder::problem(options.dataDir)) return "--data-dir " + *problem;
    return std::nullopt;
}

WorldOptions GameSetup::worldOptions(const HeadlessOptions& options, bool deterministicLoads) {
    WorldOptions worldOptions;
    worldOptions.contentDir = options.contentDir;
    worldOptions.sceneDirs = options.sceneDirs;
    worldOptions.dataDir = options.dataDir;
    worldOptions.seed = options.seed;
    worldOptions.deterministicLoads = deterministicLoads;
    return worldOptions;
}

bool GameSetup::openTrace(World& world, const HeadlessOptions& options) {
    // An empty path counts as success, and open is tried only for a trace that was asked for.
    if (options.trace.empty() || world.trace().open(options.trace)) return true;
    std::cerr << "error: cannot write the trace " << options.trace << '\n';
    return false;
}

std::optional<BuiltScene> GameSetup::buildStartScene(World& world, const HeadlessOptions& options) {
    try {
        return world.scenes().buildNow(options.scene);
    } catch (const SceneError& e) {
        // The log prints each fault once, as it writes it to the trace.
        for (auto& fault : e.faults())
            world.log().error(fault);
        // The headless run returns straight away on a refused scene and never reaches its closing
        // flush, so the faults are pushed out here.
        world.trace().flush();
        return std::nullopt;
    }
}

void GameSetup::startScene(World& world, BuiltScene& scene) {
    world.scenes().activateNow(scene);
}

std::optional<std::string> GameSetup::prepare(World& world, const HeadlessOptions& options) {
    // Opened before the first scene, so a damaged store is reported and set aside at start.
    world.service<StoreService>();
    setupDevice(world, options);
    auto& scripted = world.service<ScriptedInput>();
    addUiScriptSteps(scripted);
    addDeviceScriptSteps(scripted);
    // Keys, pad buttons and the focus press the game's buttons the same way in the window and in a replay.
    world.service<Controls>();
    // A pointer over no widget drags the 3D object the main camera sees under it.
    world.service<UiSystem>().setWorldPicker([&world](Vec2 point) -> GameObject* {
        Camera* camera = Camera::main(world);
        if (!camera) return nullptr;
        Ray ray = camera->screenPointToRay(point.x, point.y);
        auto hit = world.service<PhysicsWorld>().raycast(ray.origin, ray.direction);
        return hit ? hit->gameObject() : nullptr;
    });
    return std::nullopt;
}

bool GameSetup::finish(World& world) {
    auto* service = world.findService<StoreService>();
    if (!service) return true;
    Stores& stores = service->stores();
    stores.commitFrame();
    const std::filesystem::path& folder = world.options().dataDir;
    if (folder.empty()) return true;
    if (!stores.persistent()) {
        world.log().error("the stores ran in memory only: nothing of this run was saved in " +
                          folder.string());
        return false;
    }
    if (stores.pending()) {
        world.log().error("the stores could not be saved in " + folder.string() +
                          ": the last changes of this run are lost");
        return false;
    }
    return true;
}

} // namespace steppe
