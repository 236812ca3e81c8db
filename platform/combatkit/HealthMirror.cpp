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

void HealthMirror::Start() {
    health_ = Ref<Health>(getComponent<Health>());
    const TypeInfo* type = TypeRegistry::instance().find(fighter);
    source_ = Ref<Component>(type ? gameObject().getComponent(*type) : nullptr);
    healthInfo_ = type ? type->field(healthField) : nullptr;
    maxHealthInfo_ = type ? type->field(maxHealthField) : nullptr;
    LateUpdate();
}

namespace {
// 0 for a field the type does not have or that is not a number, as FighterFields reads it.
double numberOf(const FieldInfo* info, const Component& source) {
    if (!info) return 0;
    Json value = info->get(source);
    return value.is_number() ? value.get<double>() : 0;
}
} // namespace

void HealthMirror::LateUpdate() {
    Health* health = health_.get();
    const Component* source = source_.get();
    if (!health || !source) return;
    health->maxHealth = static_cast<int>(numberOf(maxHealthInfo_, *source));
    health->currentHealth = static_cast<float>(numberOf(healthInfo_, *source));
}

} // namespace steppe
