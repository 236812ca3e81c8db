/*
 * Carries out a win for the watchers; LevelUp, for one, calls claim when its goal is met and
 * complete two seconds later.
 */
#include "flow/LevelWin.h"

#include "combat/CanBari.h"
#include "core/LevelOutcome.h"
#include "core/MoneyManager.h"
#include "flow/LevelUnlock.h"
#include "platform/engine/World.h"

namespace steppe {

void LevelWin::claim(World& world) {
    if (auto* bar = world.findObjectOfType<CanBari>()) bar->UseLevelSystem = false;
}

// Call once per win, since each call pays again.
void LevelWin::complete(World& world, const ObjectRef& menu, MoneyManager* money) {
    world.setTimeScale(0);
    LevelUnlock::unlockNext(world);
    if (menu) menu->setActive(true);
    if (money) money->AddMoney(1);
    LevelOutcome::won(world);
}

} // namespace steppe
