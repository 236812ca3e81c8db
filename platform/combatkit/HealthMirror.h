#pragma once

#include "platform/combatkit/FighterFields.h"
#include "platform/combatkit/Health.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

#include <string>

namespace steppe {

// Scene wiring for the enemy health bar: every frame the Health component on this object takes the current
// and maximum health of the `fighter` component beside it, read by field name.
class HealthMirror : public Behaviour {
public:
    std::string fighter = "Mob";
    std::string healthField = "health";
    std::string maxHealthField = "maxHealth";

    void Start() override;
    void LateUpdate() override;

    static void describe(Describe<HealthMirror>& d);

private:
    // Bound at Start: a lookup by name for every soldier every frame showed in the frame's cost.
    Ref<Health> health_;
    FighterFields source_;
    const FieldInfo* healthInfo_ = nullptr;
    const FieldInfo* maxHealthInfo_ = nullptr;
};

} // namespace steppe
