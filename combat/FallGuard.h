#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Reflection.h"

namespace steppe {

// A hero who drops below the level's floor has nothing left to stand on: he is lost as by a fatal blow,
// so the game-over menu offers the level again instead of a fall without end. On the hero, beside his
// combat-package controller.
class FallGuard : public Behaviour {
public:
    // Height below which the hero counts as fallen; the levels' ground lies at 0.
    float lowest = -5;

    void LateUpdate() override;

    static void describe(Describe<FallGuard>& d);
};

} // namespace steppe
