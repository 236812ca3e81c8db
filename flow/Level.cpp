#include "flow/Level.h"

#include "combat/CanBari.h"
#include "core/LevelOutcome.h"
#include "flow/LevelUnlock.h"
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
    // This watcher wins the level, so the action bar's own path must not pay a second time.
    if (auto* bar = world().findObjectOfType<CanBari>()) bar->UseLevelSystem = false;
    world().log().info("LevelUp");
    invoke("dieMethod", 2);
    world().log().info("LevelUp");
}

void Level::dieMethod() {
    if (dying || !die) return;
    dying = true;
    die = false;
    world().setTimeScale(0);
    LevelAtla();
    if (LevelMenu) LevelMenu->setActive(true);
    if (theMM) theMM->AddMoney(1);
    // Runs and the bot hear of the win, whatever the scene is called.
    LevelOutcome::won(world());
}

void Level::LevelAtla() {
    LevelUnlock::unlockNext(world());
}

STEPPE_COMPONENT(Level)

} // namespace steppe
