#include "app/GameSetup.h"

#include "app/DeviceSetup.h"
#include "app/InputScript.h"
#include "app/UiScriptSteps.h"
#include "platform/engine/World.h"
#include "platform/media/Camera.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/StoreService.h"
#include "platform/ui/UiSystem.h"

#include <cstdlib>

namespace steppe {

std::optional<std::string> GameSetup::prepare(World& world, const HeadlessOptions& options) {
    // Opened before the first scene, so a damaged store is reported and set aside at start.
    world.service<StoreService>();
    setupDevice(world, options);
    auto& scripted = world.service<ScriptedInput>();
    addUiScriptSteps(scripted);
    addDeviceScriptSteps(scripted);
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

void GameSetup::finish(World& world) {
    if (auto* stores = world.findService<StoreService>()) stores->stores().commitFrame();
}

std::filesystem::path GameSetup::defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "steppe";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "steppe";
    return ".steppe";
}

} // namespace steppe
