/*
 * Passes the strikes of a hit box on to enemy soldiers as damage: Awake subscribes to the box's
 * strike event, and strike finds the soldier and calls its getHit.
 */
#include "characters/StrikeDamagesMob.h"

#include "characters/Mob.h"

#include <cmath>

namespace steppe {

STEPPE_COMPONENT(StrikeDamagesMob)

void StrikeDamagesMob::describe(Describe<StrikeDamagesMob>& d) {
    d.field("hitBox", &StrikeDamagesMob::hitBox);
}

void StrikeDamagesMob::Awake() {
    if (!hitBox) hitBox = getComponent<HitBox>();
    if (!hitBox) return;
    // The listener holds a Ref, which it tests before use, because the hit box may outlive this
    // component.
    Ref<StrikeDamagesMob> self(this);
    hitBox->onStrike.addListener([self](const Value& struck) {
        if (self && self->isActiveAndEnabled()) self->strike(asObject(struck).get());
    });
}

void StrikeDamagesMob::strike(GameObject* struck) {
    if (!struck || !hitBox) return;
    // The struck object may be a child of the soldier, so its parents are searched too.
    Mob* mob = struck->getComponentInParent<Mob>();
    // A dying soldier is untagged: it takes no more blows from the allies.
    if (!mob || !mob->gameObject().compareTag("Enemy")) return;
    // Rounds to the nearest whole number: 12.6 becomes 13, where a plain cast would give 12.
    mob->getHit(static_cast<int>(std::lround(hitBox->damage)));
}

} // namespace steppe
