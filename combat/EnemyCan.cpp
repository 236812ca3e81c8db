/*
 * Polls DusmanaBak on a timer and scales a bar to the health of the enemy it names. Visibility
 * follows see, the width follows the enemy in Dusman, and losing that enemy empties the bar.
 */
#include "combat/EnemyCan.h"

#include "combat/DusmanaBak.h"
#include "platform/engine/World.h"

namespace steppe {

void EnemyCan::describe(Describe<EnemyCan>& d) {
    d.field("canbar", &EnemyCan::canbar).expected();
    d.field("healthPercentage", &EnemyCan::healthPercentage);
    d.field("target", &EnemyCan::target);
    d.field("player", &EnemyCan::player);
    d.field("Enemmi", &EnemyCan::Enemmi).expected();
    d.method("EnemyHeal", &EnemyCan::EnemyHeal);
    d.method("Takip", &EnemyCan::Takip);
}

void EnemyCan::Start() {
    // About three times a second is enough for a bar.
    invokeRepeating("EnemyHeal", 1, 0.35);
    player = world().findObjectOfType<DusmanaBak>();
    invoke("Takip", 0.1);
}

void EnemyCan::Takip() {
    // Looks again shortly after Start, for a DusmanaBak that did not exist yet; the first bar
    // update comes later, at one second.
    player = world().findObjectOfType<DusmanaBak>();
}

void EnemyCan::EnemyHeal() {
    if (!Enemmi) return;
    if (player) {
        // The target of the last update: the bar follows the hero's facing one update later.
        Enemmi->setActive(target && player->see);
        if (player->Dusman) {
            target = player->Dusman->getComponent<Health>();
            if (target)
                healthPercentage = target->maxHealth != 0
                                       ? target->currentHealth / static_cast<float>(target->maxHealth)
                                       : 0;
            // Health below zero, such as -5 of 100, would give a scale of -0.05 and a mirrored
            // bar.
            if (healthPercentage < 0) healthPercentage = 0;
        } else {
            healthPercentage = 0;
            // With no target, the next update hides Enemmi.
            target.reset();
        }
    }
    if (canbar) canbar->transform().setLocalScale({healthPercentage, 1, 1});
}

STEPPE_COMPONENT(EnemyCan)

} // namespace steppe
