#include "platform/combatkit/HealthMirror.h"

#include "platform/combatkit/FighterFields.h"
#include "platform/combatkit/Health.h"

namespace steppe {

namespace {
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

void HealthMirror::LateUpdate() {
    Health* health = getComponent<Health>();
    FighterFields fields(gameObject(), fighter);
    if (!health || !fields) return;
    health->maxHealth = static_cast<int>(fields.number(maxHealthField));
    health->currentHealth = static_cast<float>(fields.number(healthField));
}

} // namespace steppe
