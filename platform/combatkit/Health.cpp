/*
 * Keeps health between 0 and the maximum and raises the hit and death events. Death is a lasting
 * flag, and takeDamage returns early once it is set.
 */
#include "platform/combatkit/Health.h"

#include <algorithm>

namespace steppe {

STEPPE_COMPONENT(Health)

void Health::describe(Describe<Health>& d) {
    d.field("currentHealth", &Health::currentHealth).atLeast(0);
    d.field("maxHealth", &Health::maxHealth).atLeast(1);
    d.field("dead", &Health::dead_);
    d.field("onHit", &Health::onHit);
    d.field("onDeath", &Health::onDeath);
    d.method("TakeDamage", &Health::takeDamage);
}

void Health::Awake() {
    currentHealth = std::clamp(currentHealth, 0.0f, static_cast<float>(maxHealth));
    // A character that starts at 0 is dead from the outset, without onDeath being run.
    if (currentHealth <= 0) dead_ = true;
}

void Health::takeDamage(float amount) {
    if (dead_) return;
    currentHealth = std::clamp(currentHealth - amount, 0.0f, static_cast<float>(maxHealth));
    // Set before the events, so an onHit listener already sees isDead() on the killing hit.
    if (currentHealth <= 0) dead_ = true;
    onHit.invoke(currentHealth);
    if (dead_) onDeath.invoke();
}

float Health::fraction() const {
    return maxHealth > 0 ? currentHealth / static_cast<float>(maxHealth) : 0.0f;
}

} // namespace steppe
