/*
 * Wins the level when the object named "Karakter" or one tagged "Rehine" enters the trigger. The
 * entry claims the win at once, and dieMethod completes it 2 s later with the menu and the money
 * manager found in Start.
 */
#include "flow/Level.h"

#include "flow/LevelUnlock.h"
#include "flow/LevelWin.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"

namespace steppe {

void Level::describe(Describe<Level>& d) {
    d.looksForTag("Rehine");
    d.field("LevelMenu", &Level::LevelMenu).expected();
    d.field("dying", &Level::dying);
    d.field("die", &Level::die);
    d.field("theMM", &Level::theMM);
    d.method("LevelAtla", &Level::LevelAtla);
    d.method("dieMethod", &Level::dieMethod);
}

void Level::Start() {
    dying = true;
    die = true;
    theMM = world().findObjectOfType<MoneyManager>();
}

void Level::OnTriggerEnter(Collider& other) {
    const GameObject& entering = other.gameObject();
    if (entering.name() != "Karakter" && !entering.compareTag("Rehine")) return;
    dying = false;
    LevelWin::claim(world());
    world().log().info("LevelUp");
    invoke("dieMethod", 2);
    world().log().info("LevelUp");
}

void Level::dieMethod() {
    // Each entry clears dying again, but die stays false after the first completion: with entries
    // at 0 s and 1 s, only the call at 2 s completes.
    if (dying || !die) return;
    dying = true;
    die = false;
    LevelWin::complete(world(), LevelMenu, theMM.get());
}

void Level::LevelAtla() {
    LevelUnlock::unlockNext(world());
}

STEPPE_COMPONENT(Level)

} // namespace steppe
