#pragma once

#include "platform/combatkit/HitBox.h"
#include "platform/engine/Behaviour.h"

namespace steppe {

// Scene wiring for an ally's hit box: every strike of `hitBox` (its own object's when unset) costs the
// struck enemy soldier the box's `damage` through `Mob.getHit`. A soldier's combat-kit Health only mirrors
// the soldier's own health, so the blow must reach the soldier itself.
class StrikeDamagesMob : public Behaviour {
public:
    Ref<HitBox> hitBox;

    void Awake() override;

    static void describe(Describe<StrikeDamagesMob>& d);

private:
    void strike(GameObject* struck);
};

} // namespace steppe
