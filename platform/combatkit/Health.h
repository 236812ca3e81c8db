#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"

namespace steppe {

// Health of a character other than the hero (enemies, animals): hits lower it, `onHit` runs with the
// health left, and at 0 `onDeath` runs once. A dead character takes no more damage.
class Health : public Behaviour {
public:
    float currentHealth = 100;
    int maxHealth = 100;
    EventList onHit;
    EventList onDeath;

    void takeDamage(float amount);
    bool isDead() const { return dead_; }
    // Share of the maximum still left, 0..1.
    float fraction() const;

    void Awake() override;

    static void describe(Describe<Health>& d);

private:
    bool dead_ = false;
};

} // namespace steppe
