/*
 * Watches the target's health after each frame's updates and wins the level once it reaches 0. The
 * fall is latched, so the win goes on even if the target disappears; LateUpdate then claims the
 * win and keeps one delayed dieMethod pending, which completes it.
 */
#include "flow/Boss.h"

#include "flow/LevelUnlock.h"
#include "flow/LevelWin.h"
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
    // Health is held at 0 from then on, so -20 becomes 0 and later healing is undone.
    if (target) target->health = 0;
    dying = false;
    LevelWin::claim(world());
    world().log().info("Öldü");
    // Every frame of a met goal asks again and only the first call completes, so one pending call is enough.
    if (!isInvoking("dieMethod")) invoke("dieMethod", 3.5);
}

void Boss::dieMethod() {
    // LateUpdate keeps clearing dying, so die is what stops a second completion.
    if (dying || !die) return;
    dying = true;
    die = false;
    LevelWin::complete(world(), OverMenu, theMM.get());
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
