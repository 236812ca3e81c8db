/*
 * Turns the aim and shoot buttons into animator parameters, events and spent arrows. Update
 * settles the aim first and shoots only while aiming, whereas the "Shoot" method goes straight to
 * shoot, which does not look at aiming_. Both routes share the interval kept in lastShot_.
 */
#include "platform/combatkit/BowController.h"

#include "platform/combatkit/ItemManager.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"

namespace steppe {

STEPPE_COMPONENT(BowController)

void BowController::describe(Describe<BowController>& d) {
    d.field("animator", &BowController::animator);
    d.field("aimButton", &BowController::aimButton);
    d.field("shootButton", &BowController::shootButton);
    d.field("altShootButton", &BowController::altShootButton);
    d.field("aimBool", &BowController::aimBool);
    d.field("shootTrigger", &BowController::shootTrigger);
    d.field("shotInterval", &BowController::shotInterval).atLeast(0);
    d.field("arrowItem", &BowController::arrowItem).atLeast(-1);
    d.field("onAimStart", &BowController::onAimStart);
    d.field("onAimEnd", &BowController::onAimEnd);
    d.field("onShoot", &BowController::onShoot);
    d.method("Shoot", &BowController::shootByName);
}

void BowController::Update() {
    Input& input = world().service<Input>();
    setAiming(input.virtualButton(aimButton));
    if (aiming_ && (input.virtualButtonDown(shootButton) || input.virtualButtonDown(altShootButton))) shoot();
}

// Update no longer runs to notice the button's release, so the aim ends here, with its bool and
// onAimEnd.
void BowController::OnDisable() {
    setAiming(false);
}

void BowController::setAiming(bool aiming) {
    // Passing only changes on makes onAimStart and onAimEnd fire once per press and release, not
    // every frame.
    if (aiming == aiming_) return;
    aiming_ = aiming;
    if (animator && animator->controller.findParameter(aimBool) >= 0) animator->setBool(aimBool, aiming);
    (aiming ? onAimStart : onAimEnd).invoke();
}

bool BowController::shoot() {
    double now = world().time().time;
    // With an interval of 0.5, a shot at 10.0 refuses a press at 10.3 and allows one at 10.5. The
    // initial -1e9 lets the first shot through.
    if (now - lastShot_ < shotInterval) return false;
    if (arrowItem >= 0) {
        auto* items = getComponent<ItemManager>();
        // Comes after the interval test so that a press made too early spends no arrow. A refusal
        // leaves lastShot_ alone, so the next press may try at once.
        if (items && !items->useItem(arrowItem, 1)) return false;
    }
    lastShot_ = now;
    if (animator && animator->controller.findParameter(shootTrigger) >= 0) animator->setTrigger(shootTrigger);
    onShoot.invoke();
    return true;
}

} // namespace steppe
