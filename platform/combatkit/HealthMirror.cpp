/*
 * Copies a fighter's health into the Health component beside it. Start resolves the component and
 * both fields once, and LateUpdate reads through them each frame. The values are assigned
 * directly, not through takeDamage, so the copy itself runs no onHit or onDeath.
 */
#include "platform/combatkit/HealthMirror.h"

#include "platform/combatkit/FighterFields.h"
#include "platform/combatkit/Health.h"

namespace steppe {

namespace {
// Reports a misspelt type or field at validation; at run time it would merely read as 0.
void checkWiring(const HealthMirror& wiring, ValidationReport& report) {
    std::string unknown = FighterFields::unknown(wiring.fighter, {wiring.healthField, wiring.maxHealthField});
    if (!unknown.empty()) report.refuse(unknown);
}
} // namespace

STEPPE_COMPONENT(HealthMirror)

void HealthMirror::describe(Describe<HealthMirror>& d) {
    d.field("fighter", &HealthMirror::fighter);
    d.field("healthField", &HealthMirror::healthField);
    d.field("maxHealthField", &HealthMirror::maxHealthField);
    d.check(&checkWiring);
}

void HealthMirror::Start() {
    health_ = Ref<Health>(getComponent<Health>());
    source_ = FighterFields(gameObject(), fighter);
    healthInfo_ = source_.field(healthField);
    maxHealthInfo_ = source_.field(maxHealthField);
    // Copies once right away, so Health does not hold its own starting values until the first
    // LateUpdate.
    LateUpdate();
}

void HealthMirror::LateUpdate() {
    Health* health = health_.get();
    if (!health || !source_) return;
    health->maxHealth = static_cast<int>(source_.number(maxHealthInfo_));
    health->currentHealth = static_cast<float>(source_.number(healthInfo_));
}

} // namespace steppe
