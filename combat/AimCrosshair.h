#pragma once

#include "combat/ArrowManager.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// The crosshair in the middle of the screen: its pictures (on its object and under it) show while the
// aim layout is on, and only then.
class AimCrosshair : public Behaviour {
public:
    Ref<ArrowManager> arrows;

    void LateUpdate() override;

    static void describe(Describe<AimCrosshair>& d);
};

} // namespace steppe
