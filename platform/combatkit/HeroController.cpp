/*
 * Clamps the hero's health between 0 and its ceiling and latches death. Scene data arrives through
 * the described fields, Awake brings it into range, and from then on damage and healing go through
 * changeHealth, which also tells the listeners.
 */
#include "platform/combatkit/HeroController.h"

#include <algorithm>

namespace steppe {

STEPPE_COMPONENT(HeroController)

void HeroController::describe(Describe<HeroController>& d) {
    d.field("health", &HeroController::health).atLeast(0);
    d.field("maxHealth", &HeroController::maxHealth).atLeast(1);
    d.field("dead", &HeroController::dead_);
    d.field("onHealthChanged", &HeroController::onHealthChanged);
    d.field("onDeath", &HeroController::onDeath);
    d.method("ChangeHealth", &HeroController::changeHealth);
    d.method("SetMaxHealth", &HeroController::setMaxHealth);
}

void HeroController::Awake() {
    // A scene value of 150 with a ceiling of 100 starts at 100. One of 0 starts the hero dead
    // without running either event list.
    health = std::clamp(health, 0.0f, static_cast<float>(maxHealth));
    if (health <= 0) dead_ = true;
}

void HeroController::changeHealth(float amount) {
    if (dead_) return;
    health = std::clamp(health + amount, 0.0f, static_cast<float>(maxHealth));
    // Set before the lists run, so a listener that asks isDead() during the killing blow gets
    // true. With health 30 and amount -50, the listeners get 0 and then onDeath runs.
    if (health <= 0) dead_ = true;
    onHealthChanged.invoke(health);
    if (dead_) onDeath.invoke();
}

void HeroController::setMaxHealth(int value) {
    // The floor of 1 keeps the upper bound above the lower one, which std::clamp in changeHealth
    // requires.
    maxHealth = std::max(value, 1);
    health = std::min(health, static_cast<float>(maxHealth));
}

} // namespace steppe
