#pragma once

#include "platform/engine/Behaviour.h"

namespace steppe {

// The hero's fighter controller.
class Figher : public Behaviour {
public:
    // True while the hero's fighter is up and may fight; false once its own health is used up.
    inline static bool dying = false;
};

} // namespace steppe
