#pragma once

#include "platform/engine/Behaviour.h"

namespace steppe {

// The hero's movement controller.
class ThirdPersonController : public Behaviour {
public:
    // The shared attack flag: an attack, bow shot or horseback strike of the hero is under way.
    inline static bool attack = false;
};

} // namespace steppe
