#pragma once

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

    void Start() override { LateUpdate(); }
    void LateUpdate() override;

    static void describe(Describe<HealthMirror>& d);
};

} // namespace steppe
