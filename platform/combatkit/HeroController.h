#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/EventList.h"

namespace steppe {

// The hero's health. Every change runs `onHealthChanged` with the new health; at 0 the hero is dead and
// stays dead: later changes do nothing.
class HeroController : public Behaviour {
public:
    float health = 100;
    int maxHealth = 100;
    EventList onHealthChanged;
    EventList onDeath;

    // Adds `amount` (negative hurts), keeping health within 0..maxHealth.
    void changeHealth(float amount);
    // Lowers or raises the ceiling; health above a lowered one comes down to it.
    void setMaxHealth(int value);
    bool isDead() const { return dead_; }

    void Awake() override;

    static void describe(Describe<HeroController>& d);

private:
    bool dead_ = false;
};

} // namespace steppe
