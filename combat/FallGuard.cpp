/*
 * After each frame's updates, takes all the health of a living hero whose height is below lowest.
 */
#include "combat/FallGuard.h"

#include "platform/combatkit/HeroController.h"
#include "platform/engine/GameObject.h"

namespace steppe {

void FallGuard::describe(Describe<FallGuard>& d) {
    d.field("lowest", &FallGuard::lowest);
}

void FallGuard::LateUpdate() {
    if (transform().position().y >= lowest) return;
    auto* hero = gameObject().getComponent<HeroController>();
    if (!hero || hero->isDead()) return;
    // Passes exactly what is left: at 80 health the change is -80.
    hero->changeHealth(-hero->health);
}

STEPPE_COMPONENT(FallGuard)

} // namespace steppe
