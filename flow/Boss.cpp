#include "flow/Boss.h"

#include "combat/CanBari.h"
#include "core/LevelOutcome.h"
#include "flow/LevelUnlock.h"
#include "platform/engine/World.h"

namespace steppe {

void Boss::describe(Describe<Boss>& d) {
    d.field("target", &Boss::target).expected();
    d.field("dying", &Boss::dying);
    d.field("die", &Boss::die);
    d.field("OverMenu", &Boss::OverMenu).expected();
    d.field("theMM", &Boss::theMM);
    d.method("LevelAtla", &Boss::LevelAtla);
    d.method("ResumeMethod", &Boss::ResumeMethod);
    d.method("dieMethod", &Boss::dieMethod);
}

void Boss::Start() {
    dying = true;
    die = true;
    theMM = world().findObjectOfType<MoneyManager>();
}

void Boss::LateUpdate() {
    if (target && target->health <= 0) bossDown_ = true;
    if (!bossDown_) return;
    if (target) target->health = 0;
    dying = false;
    // This watcher wins the level, so the action bar's own path must not pay a second time.
    if (auto* bar = world().findObjectOfType<CanBari>()) bar->UseLevelSystem = false;
    world().log().info("Öldü");
    // Every frame of a met goal asks again and only the first call completes, so one pending call is enough.
    if (!isInvoking("dieMethod")) invoke("dieMethod", 3.5);
}

void Boss::dieMethod() {
    if (dying || !die) return;
    dying = true;
    die = false;
    world().setTimeScale(0);
    LevelAtla();
    if (OverMenu) OverMenu->setActive(true);
    if (theMM) theMM->AddMoney(1);
    // Runs and the bot hear of the win, whatever the scene is called.
    LevelOutcome::won(world());
}

void Boss::ResumeMethod() {
    if (OverMenu) OverMenu->setActive(true);
    world().setTimeScale(1);
}

void Boss::LevelAtla() {
    LevelUnlock::unlockNext(world());
}

STEPPE_COMPONENT(Boss)

} // namespace steppe
