/*
 * Compares the active scene's name with each level name in turn instead of parsing a number out of
 * it.
 */
#include "flow/LevelUnlock.h"

#include "platform/analytics/Analytics.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/storage/StoreService.h"

#include <string>

namespace steppe {

void LevelUnlock::unlockNext(World& world) {
    const std::string& scene = world.scenes().activeSceneName();
    // Whole names are compared, so "Level1" does not match "Level10".
    for (int n = 1; n <= 60; ++n) {
        if (scene != "Level" + std::to_string(n)) continue;
        world.service<StoreService>().guarded().setInt("Level" + std::to_string(n + 1), 1);
        world.service<Analytics>().record(scene + "Completed");
    }
}

} // namespace steppe
