#pragma once

#include "platform/combatkit/FighterFields.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

#include <string>

namespace steppe {

// Scene wiring for a fighting character whose own behaviour only marks its strike: when the strike flag
// of the `fighter` component on this object turns on and the hero is strictly closer than its reach, the
// hero controller loses the fighter's strength. The fighter's fields are read by name.
class StrikeDamagesHero : public Behaviour {
public:
    std::string fighter = "Mob";
    std::string strikeField = "impacted";
    std::string rangeField = "range";
    std::string damageField = "attackStrenght";

    void Start() override;
    void LateUpdate() override;

    static void describe(Describe<StrikeDamagesHero>& d);

private:
    // Bound at Start: a lookup by name for every soldier every frame showed in the frame's cost.
    void bind();
    FighterFields fields_;
    const FieldInfo* strike_ = nullptr;
    const FieldInfo* range_ = nullptr;
    const FieldInfo* damage_ = nullptr;
    bool struck_ = false;
};

} // namespace steppe
